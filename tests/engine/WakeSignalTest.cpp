#include "engine/WakeSignal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <random>
#include <thread>
#include <vector>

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

// Workers take units of work one at a time, each waking the next while more are left; the
// producer hands units over in bursts with one NotifyOne each and waits for each burst to be
// taken, pausing about as long as the workers spin before they sleep, so that bursts come just as
// they go to sleep. A lost wake-up leaves a burst untaken: the watchdog, seeing no progress for
// seconds where a burst takes microseconds, records it and wakes everybody so that the test ends
// instead of hanging. With one worker any lost wake-up stalls; with three the chain is used.
void _HandOverBursts(int workerCount)
{
    const int units = 10000;
    std::atomic<int> posted{0}, taken{0};
    std::atomic<bool> stop{false}, finished{false}, stalled{false};
    WakeSignal work, done;
    auto worker = [&] {
        for (;;) {
            work.Wait([&] { return taken.load() < posted.load() || stop.load(); });
            if (stop.load())
                return;
            if (posted.load() - taken.load() > 1)
                work.NotifyOne();
            int unit = taken.load();
            if (unit < posted.load() && taken.compare_exchange_strong(unit, unit + 1) && unit + 1 == posted.load())
                done.Notify();
        }
    };
    std::vector<std::thread> workers;
    for (int i = 0; i < workerCount; ++i)
        workers.emplace_back(worker);
    std::thread watchdog([&] {
        int seen = -1, still = 0;
        while (!finished.load()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            const int now = taken.load();
            still = now == seen ? still + 1 : 0;
            seen = now;
            if (still == 100) { // five seconds
                stalled.store(true);
                work.Notify();
                done.Notify();
                still = 0;
            }
        }
    });
    std::mt19937 random(5);
    for (int sent = 0; sent < units;) {
        sent += std::min(units - sent, 1 + static_cast<int>(random() % 8));
        posted.store(sent);
        work.NotifyOne();
        done.Wait([&] { return taken.load() == sent; });
        const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(random() % 50);
        while (std::chrono::steady_clock::now() < until)
            ;
    }
    finished.store(true);
    stop.store(true);
    work.Notify();
    for (std::thread& t : workers)
        t.join();
    watchdog.join();
    EXPECT_EQ(taken.load(), units);
    EXPECT_FALSE(stalled.load()) << "a wake-up was lost with " << workerCount << " workers";
}

TEST(WakeSignal, NotifyOneChainsLoseNoWakeUp)
{
    _HandOverBursts(1);
    _HandOverBursts(3);
}

} // namespace
