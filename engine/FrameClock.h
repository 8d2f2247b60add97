#pragma once
#include <cstdint>

namespace braxGame {

// Frame time and frames per second from a millisecond clock.
class FrameClock {
public:
    void Start(int nowMs);
    // One frame: counts it, rolls the FPS over each whole second, measures the time since the
    // last step. The clock may wrap around 2^32 ms: differences are taken modulo 2^32.
    void Step(int nowMs);
    float GetFrameTime() const { return static_cast<float>(frameTime); }
    int GetFPS() const { return fps; }

private:
    uint32_t last = 0;
    int frames = 0;
    uint32_t accumulated = 0;
    int fps = 0;
    double frameTime = 0.0001;
};

// Milliseconds of a counter with the given frequency, computed without 64-bit overflow.
int64_t CounterToMilliseconds(int64_t counter, int64_t frequency);

} // namespace braxGame
