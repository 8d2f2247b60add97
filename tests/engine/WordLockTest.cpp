#include "engine/WordWait.h"

#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

using braxGame::WordLock;

namespace {

// Threads add to a plain counter under the lock; now and then a holder is slow, so that the others
// stop spinning and sleep on the word. A lost wake-up hangs the test, a broken exclusion loses counts.
TEST(WordLock, ExcludesAndWakesSleepers)
{
    const int threads = 4, rounds = 20000;
    WordLock lock;
    long counter = 0;
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t)
        workers.emplace_back([&, t] {
            for (int i = 0; i < rounds; ++i) {
                std::lock_guard<WordLock> hold(lock);
                const long seen = counter;
                if ((i + t) % 5000 == 0)
                    std::this_thread::sleep_for(std::chrono::milliseconds(2));
                counter = seen + 1;
            }
        });
    for (std::thread& worker : workers)
        worker.join();
    EXPECT_EQ(counter, static_cast<long>(threads) * rounds);
}

} // namespace
