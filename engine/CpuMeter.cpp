#include "engine/CpuMeter.h"

#include <cmath>

namespace braxGame {

CpuMeter::CpuMeter()
{
    Reset(ReadCpuTimes(), ReadProcessorCount());
}

void CpuMeter::Reset(const CpuTimes& now, int processorCount)
{
    for (float& s : samples)
        s = 0.0f;
    position = 0;
    processors = processorCount > 0 ? processorCount : 1;
    previous = now;
}

float CpuMeter::GetUsage()
{
    return AddSample(ReadCpuTimes());
}

float CpuMeter::AddSample(const CpuTimes& now)
{
    const double wall = static_cast<double>(now.wall) - static_cast<double>(previous.wall);
    const double busy = (static_cast<double>(now.kernel) - static_cast<double>(previous.kernel)) +
                        (static_cast<double>(now.user) - static_cast<double>(previous.user));
    previous = now;
    if (wall > 0) {
        const double usage = busy / wall / processors;
        if (std::isfinite(usage) && usage > 0) {
            samples[position] = static_cast<float>(usage);
            position = (position + 1) % 10;
        }
    }
    float sum = 0.0f;
    for (float s : samples)
        sum += s;
    return sum / 10.0f;
}

} // namespace braxGame
