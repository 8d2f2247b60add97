#include "engine/FrameClock.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>

using namespace braxGame;

TEST(FrameClock, FramesPerSecondOnlyAfterAWholeSecond)
{
    FrameClock clock;
    clock.Start(5000);
    EXPECT_FLOAT_EQ(clock.GetFrameTime(), 0.0001f);
    EXPECT_EQ(clock.GetFPS(), 0);
    int now = 5000;
    for (int frame = 1; frame <= 10; ++frame) {
        now += 100;
        clock.Step(now);
        EXPECT_EQ(clock.GetFPS(), 0) << "frame " << frame;
        EXPECT_FLOAT_EQ(clock.GetFrameTime(), 0.1f);
    }
    // The second is full: the next step counts the frames, this one included.
    now += 100;
    clock.Step(now);
    EXPECT_EQ(clock.GetFPS(), 11);
    // 100 ms of the next second are counted; 18 frames of 50 ms fill it.
    for (int frame = 0; frame < 18; ++frame) {
        clock.Step(now += 50);
        EXPECT_EQ(clock.GetFPS(), 11);
    }
    clock.Step(now += 50);
    EXPECT_EQ(clock.GetFPS(), 19);
}

TEST(FrameClock, MillisecondClockWrapsAround)
{
    const struct { int start, next; float frameTime; } cases[] = {
        {INT_MAX - 10, INT_MIN + 9, 0.02f},      // int overflow of the millisecond count
        {-10, 20, 0.03f},                        // 2^32 wrap of the unsigned tick count
        {static_cast<int>(0xFFFFFFF0u), 0, 0.016f},
        {1000, 1000, 0.0f},
    };
    for (const auto& c : cases) {
        FrameClock clock;
        clock.Start(c.start);
        clock.Step(c.next);
        EXPECT_FLOAT_EQ(clock.GetFrameTime(), c.frameTime) << c.start << " to " << c.next;
    }
}

TEST(FrameClock, CounterToMillisecondsWithoutOverflow)
{
    const int64_t ghz3 = 3000000000LL;
    const int64_t day = 86400;
    const struct { int64_t counter, frequency, ms; } cases[] = {
        {0, 10000000, 0},
        {9999, 10000000, 0},
        {10000, 10000000, 1},
        {15000000, 10000000, 1500},
        {ghz3 - 1, ghz3, 999},
        {ghz3 * day * 100, ghz3, 1000 * day * 100},             // 100 days: counter x 1000 would overflow
        {ghz3 * day * 100 + ghz3 / 2, ghz3, 1000 * day * 100 + 500},
        {INT64_MAX, 1000, INT64_MAX},
        {12345, 0, 0},                                          // no counter frequency
        {12345, -5, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CounterToMilliseconds(c.counter, c.frequency), c.ms) << c.counter << " at " << c.frequency;
}
