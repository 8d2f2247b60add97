/*
 * Reads the wall clock, this process's kernel and user times and the online processor count on
 * POSIX systems, all turned into the 100-nanosecond counts CpuMeter works with.
 */
#include "engine/CpuMeter.h"

#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

namespace braxGame {

static uint64_t ToCount(const timeval& t)
{
    // Seconds times 10^7 plus microseconds times 10: 2 s and 500 us give 20005000 counts.
    return static_cast<uint64_t>(t.tv_sec) * 10000000u + static_cast<uint64_t>(t.tv_usec) * 10u;
}

CpuTimes ReadCpuTimes()
{
    CpuTimes times;
    timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    times.wall = static_cast<uint64_t>(now.tv_sec) * 10000000u + static_cast<uint64_t>(now.tv_nsec) / 100u;
    rusage usage;
    // When getrusage fails, kernel and user stay 0.
    if (getrusage(RUSAGE_SELF, &usage) == 0) {
        times.kernel = ToCount(usage.ru_stime);
        times.user = ToCount(usage.ru_utime);
    }
    return times;
}

int ReadProcessorCount()
{
    const long count = sysconf(_SC_NPROCESSORS_ONLN);
    // A failed (-1) or zero answer counts as one processor.
    return count > 0 ? static_cast<int>(count) : 1;
}

} // namespace braxGame
