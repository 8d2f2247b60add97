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
    // Differences in integers first: a wall-clock count (about 1.3e17) has no exact double, and
    // its rounding would swamp the short intervals between two frames.
    const double wall = static_cast<double>(static_cast<int64_t>(now.wall - previous.wall));
    const double busy = static_cast<double>(static_cast<int64_t>(now.kernel - previous.kernel)) +
                        static_cast<double>(static_cast<int64_t>(now.user - previous.user));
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
