#include "engine/WakeSignal.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

using braxGame::WakeSignal;

namespace {

// Two threads hand a turn back and forth; now and then one side is slow, so that the other has
// stopped spinning and sleeps on its word. A lost wake-up would hang the test.
TEST(WakeSignal, HandsTurnsBackAndForthWithoutLosingAWakeUp)
{
    const int rounds = 3000;
    std::atomic<int> turn{0}; // even: the main thread's, odd: the other's
    WakeSignal mainTurn, otherTurn;
    std::thread other([&] {
        for (int i = 0; i < rounds; ++i) {
            otherTurn.Wait([&] { return turn.load() == 2 * i + 1; });
            if (i % 100 == 0)
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            turn.store(2 * i + 2);
            mainTurn.Notify();
        }
    });
    for (int i = 0; i < rounds; ++i) {
        mainTurn.Wait([&] { return turn.load() == 2 * i; });
        if (i % 150 == 0)
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        turn.store(2 * i + 1);
        otherTurn.Notify();
    }
    mainTurn.Wait([&] { return turn.load() == 2 * rounds; });
    other.join();
    EXPECT_EQ(turn.load(), 2 * rounds);
}

// Several sleepers on one signal all wake for one change.
TEST(WakeSignal, OneNotifyWakesEverySleeper)
{
    std::atomic<bool> go{false};
    std::atomic<int> awake{0};
    WakeSignal signal;
    std::thread sleepers[4];
    for (std::thread& t : sleepers)
        t = std::thread([&] {
            signal.Wait([&] { return go.load(); });
            ++awake;
        });
    std::this_thread::sleep_for(std::chrono::milliseconds(20)); // past their spin: asleep
    go.store(true);
    signal.Notify();
    for (std::thread& t : sleepers)
        t.join();
    EXPECT_EQ(awake.load(), 4);
}

} // namespace
