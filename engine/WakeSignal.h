#pragma once
#include "engine/WordWait.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <emmintrin.h>

namespace braxGame {

// Where threads wait for a condition that other threads make true. A waiter spins a short while
// first (during a frame the condition usually comes within microseconds), then sleeps on a word
// (WordWait.h). Notify, called after making a condition true, costs one load while nobody sleeps.
class WakeSignal {
public:
    // Long enough to bridge the gaps between draws of a frame, short enough that an idle thread
    // gives its core back at once on a crowded machine.
    static constexpr std::chrono::microseconds Spin{20};

    template <typename Ready>
    void Wait(Ready ready);
    void Notify()
    {
        std::atomic_thread_fence(std::memory_order_seq_cst);
        if (sleepers.load(std::memory_order_relaxed) > 0) {
            epoch.fetch_add(1);
            WakeAllOnWord(epoch);
        }
    }

private:
    std::atomic<uint32_t> epoch{0};
    std::atomic<int> sleepers{0};
};

template <typename Ready>
void WakeSignal::Wait(Ready ready)
{
    const auto until = std::chrono::steady_clock::now() + Spin;
    do {
        for (int i = 0; i < 64; ++i) {
            if (ready())
                return;
            _mm_pause();
        }
    } while (std::chrono::steady_clock::now() < until);
    for (;;) {
        const uint32_t seen = epoch.load();
        sleepers.fetch_add(1);
        // Either the notifier sees this sleeper, or this check sees its condition.
        std::atomic_thread_fence(std::memory_order_seq_cst);
        const bool done = ready();
        if (!done)
            WaitOnWord(epoch, seen);
        sleepers.fetch_sub(1);
        if (done || ready())
            return;
    }
}

} // namespace braxGame
