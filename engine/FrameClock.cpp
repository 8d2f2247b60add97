/*
 * Turns successive millisecond readings into the last frame's duration and a frames-per-second
 * figure, and converts counter values to milliseconds.
 */
#include "engine/FrameClock.h"

namespace braxGame {

void FrameClock::Start(int nowMs)
{
    last = static_cast<uint32_t>(nowMs);
    frames = 0;
    accumulated = 0;
    fps = 0;
    frameTime = 0.0001;
}

void FrameClock::Step(int nowMs)
{
    const uint32_t now = static_cast<uint32_t>(nowMs);
    ++frames;
    // The count is taken once a full second has built up and includes the frame just counted;
    // subtracting 1000 keeps the leftover milliseconds for the next second.
    if (accumulated >= 1000) {
        fps = frames;
        accumulated -= 1000;
        frames = 0;
    }
    const uint32_t delta = now - last;
    last = now;
    accumulated += delta;
    frameTime = delta / 1000.0;
}

int64_t CounterToMilliseconds(int64_t counter, int64_t frequency)
{
    if (frequency <= 0)
        return 0;
    // counter * 1000 overflows after a few weeks with GHz counters; split it instead.
    return (counter / frequency) * 1000 + (counter % frequency) * 1000 / frequency;
}

} // namespace braxGame
