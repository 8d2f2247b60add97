/*
 * Reads the wall clock, this process's kernel and user times and the processor count through the
 * Windows API; FILETIME already counts 100-nanosecond units, so values only need joining.
 */
#include "engine/CpuMeter.h"

#include <windows.h>

namespace braxGame {

static uint64_t ToCount(const FILETIME& t)
{
    // The high and low 32-bit halves joined into one 64-bit count.
    return (static_cast<uint64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime;
}

CpuTimes ReadCpuTimes()
{
    CpuTimes times;
    FILETIME wall, creation, exit, kernel, user;
    GetSystemTimeAsFileTime(&wall);
    times.wall = ToCount(wall);
    // When GetProcessTimes fails, kernel and user stay 0.
    if (GetProcessTimes(GetCurrentProcess(), &creation, &exit, &kernel, &user)) {
        times.kernel = ToCount(kernel);
        times.user = ToCount(user);
    }
    return times;
}

int ReadProcessorCount()
{
    SYSTEM_INFO info;
    GetSystemInfo(&info);
    return static_cast<int>(info.dwNumberOfProcessors);
}

} // namespace braxGame
