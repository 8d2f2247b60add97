#include "engine/ThreadPool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <thread>
#include <vector>

namespace {

// Generous: the slowest builds (sanitizers, Wine on a busy machine) take a fraction of it, and it
// stays below the test runner's own limit so a hang is reported as such.
const std::chrono::seconds watchdogLimit(90);

// Runs work on its own thread and fails the test, instead of hanging the run, when it has not
// finished in a generous time. When the work counts its progress, the time runs from the last
// step: a hang makes none, while a loaded machine only makes the steps slow. A hung thread is left
// behind; the failed test process ends anyway.
void RunWithWatchdog(std::function<void()> work, std::chrono::seconds limit,
                     const std::atomic<int>* progress = nullptr)
{
    auto done = std::make_shared<std::promise<void>>();
    std::future<void> finished = done->get_future();
    std::thread runner([work, done] {
        work();
        done->set_value();
    });
    int steps = progress ? progress->load() : 0;
    auto stalledSince = std::chrono::steady_clock::now();
    while (finished.wait_for(std::chrono::seconds(1)) != std::future_status::ready) {
        const int now = progress ? progress->load() : 0;
        if (now != steps) {
            steps = now;
            stalledSince = std::chrono::steady_clock::now();
        } else if (std::chrono::steady_clock::now() - stalledSince >= limit) {
            runner.detach();
            FAIL() << "made no progress for " << limit.count() << " s (a lost wake-up?)";
        }
    }
    runner.join();
}

} // namespace

TEST(ThreadPool, OneWorkerPerHardwareThreadAndAtLeastOne)
{
    EXPECT_GE(ThreadPool::HardwareThreads(), 1u);
    EXPECT_EQ(ThreadPool::HardwareThreads(), ThreadPool::HardwareThreads()); // read once
    ThreadPool pool;
    EXPECT_EQ(pool.WorkerCount(), ThreadPool::HardwareThreads());
}

TEST(ThreadPool, WaitAndDestroyWithNothingQueuedReturn)
{
    RunWithWatchdog([] {
        ThreadPool pool;
        pool.Wait();
        pool.Wait();
    }, watchdogLimit);
}

TEST(ThreadPool, WaitReturnsOnlyWhenEveryJobRan)
{
    ThreadPool pool;
    std::atomic<int> counter{0};
    for (int i = 0; i < 100; ++i)
        pool.Enqueue([&counter] { counter.fetch_add(1); });
    pool.Wait();
    EXPECT_EQ(counter.load(), 100);

    // Slow jobs: Wait still sees every one of them finished, with its results visible.
    std::vector<int> results(16, 0);
    for (int i = 0; i < 16; ++i)
        pool.Enqueue([&results, i] {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            results[i] = i + 1;
        });
    pool.Wait();
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(results[i], i + 1);

    // The pool is reusable after a Wait.
    pool.Enqueue([&counter] { counter.fetch_add(1); });
    pool.Wait();
    EXPECT_EQ(counter.load(), 101);
}

// Workers asleep long past their spin still wake for every later job, and Wait sleeps through
// slow jobs without missing the last one.
TEST(ThreadPool, SleepingWorkersAndWaiterWakeForEveryJob)
{
    RunWithWatchdog([] {
        ThreadPool pool;
        std::atomic<int> counter{0};
        for (int round = 0; round < 5; ++round) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            for (int i = 0; i < 8; ++i)
                pool.Enqueue([&counter, i] {
                    if (i == 7)
                        std::this_thread::sleep_for(std::chrono::milliseconds(5));
                    counter.fetch_add(1);
                });
            pool.Wait();
            EXPECT_EQ(counter.load(), 8 * (round + 1));
        }
    }, watchdogLimit);
}

// Many short lives, four owners at once: create, maybe enqueue and wait, maybe drop queued jobs,
// destroy. A shutdown that loses its wake-up hangs a join here sooner or later.
TEST(ThreadPool, ManyLifeCyclesNeverHang)
{
    auto ran = std::make_shared<std::atomic<int>>(0);
    auto waited = std::make_shared<std::atomic<int>>(0); // jobs whose pool was waited for
    auto lives = std::make_shared<std::atomic<int>>(0);  // pools destroyed
    RunWithWatchdog([ran, waited, lives] {
        std::vector<std::thread> owners;
        for (int owner = 0; owner < 4; ++owner)
            owners.emplace_back([ran, waited, lives, owner] {
                for (int cycle = 0; cycle < 40; ++cycle) {
                    {
                        ThreadPool pool;
                        const int jobs = (cycle + owner) % 4;
                        for (int j = 0; j < jobs; ++j)
                            pool.Enqueue([ran] { ran->fetch_add(1); });
                        if (cycle % 2 == 0) {
                            pool.Wait();
                            waited->fetch_add(jobs);
                        }
                        // Otherwise the pool goes at once, its workers maybe still starting and
                        // jobs maybe still queued (those may be dropped).
                    }
                    lives->fetch_add(1);
                }
            });
        for (std::thread& owner : owners)
            owner.join();
    }, watchdogLimit, lives.get());
    EXPECT_EQ(lives->load(), 4 * 40);
    EXPECT_GE(ran->load(), waited->load());
    EXPECT_GT(waited->load(), 0);
}
