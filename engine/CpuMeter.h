#pragma once
#include <cstdint>

namespace braxGame {

// Wall-clock and process times, in 100-nanosecond units.
struct CpuTimes {
    uint64_t wall = 0;
    uint64_t kernel = 0;
    uint64_t user = 0;
};

// Platform readers.
CpuTimes ReadCpuTimes();
int ReadProcessorCount();

// The game process's share of all processors, smoothed over the last ten samples.
class CpuMeter {
public:
    CpuMeter();
    // Takes a sample now and returns the mean of the ring.
    float GetUsage();
    // The arithmetic of one sample: samples with no elapsed wall time, no usage or a non-finite
    // result leave the ring unchanged.
    float AddSample(const CpuTimes& now);
    // Starts over from these times (the constructor uses the current ones).
    void Reset(const CpuTimes& now, int processorCount);

private:
    float samples[10];
    int position = 0;
    int processors = 1;
    CpuTimes previous;
};

} // namespace braxGame
