#pragma once
#include "engine/WordWait.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <emmintrin.h>

namespace braxGame {

// Where threads wait for a condition that other threads make true. A waiter spins a short while
// first (during a frame the condition usually comes within microseconds), then sleeps on a word
// (WordWait.h). Notify, called after making a condition true, costs one atomic operation while
// nobody sleeps.
//
// The hand-shake is made of read-modify-writes of one word, which the thread sanitizer follows:
// a sleeper registers on it before its last check of the condition, and a notifier reads it after
// making the condition true, so either the notifier sees the sleeper or the sleeper's check comes
// after (and sees) the notifier's change.
class WakeSignal {
public:
    // Long enough to bridge the gaps between draws of a frame, short enough that an idle thread
    // gives its core back at once on a crowded machine.
    static constexpr std::chrono::microseconds Spin{20};

    template <typename Ready>
    void Wait(Ready ready);
    // Wakes every sleeper.
    void Notify()
    {
        if (state.fetch_or(0, std::memory_order_acq_rel) >= Sleeper) {
            epoch.fetch_add(1, std::memory_order_release);
            WakeAllOnWord(epoch);
        }
    }
    // Wakes one sleeper, for signals whose sleepers all wait for the same kind of work and each
    // wakes the next when it finds more than it can take. No system call while a woken sleeper
    // has not checked the condition yet: it sees this change too.
    void NotifyOne()
    {
        uint32_t seen = state.fetch_or(0, std::memory_order_acq_rel);
        while (seen >= Sleeper && !(seen & Pending))
            if (state.compare_exchange_weak(seen, seen | Pending, std::memory_order_acq_rel)) {
                epoch.fetch_add(1, std::memory_order_release);
                WakeOneOnWord(epoch);
                return;
            }
    }

private:
    static constexpr uint32_t Pending = 1; // a woken sleeper has not checked the condition yet
    static constexpr uint32_t Sleeper = 2; // one sleeper in the count above the pending bit

    std::atomic<uint32_t> epoch{0};
    std::atomic<uint32_t> state{0}; // sleepers x Sleeper + Pending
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
        const uint32_t seen = epoch.load(std::memory_order_acquire);
        state.fetch_add(Sleeper, std::memory_order_acq_rel);
        // Takes over a pending wake: the check below sees what its notifiers made ready.
        state.fetch_and(~Pending, std::memory_order_acq_rel);
        const bool done = ready();
        if (!done)
            WaitOnWord(epoch, seen);
        // Awake, or never asleep: the wake pending is this thread's, which checks again below (and
        // a later NotifyOne can wake another sleeper).
        uint32_t now = state.load(std::memory_order_relaxed);
        while (!state.compare_exchange_weak(now, (now - Sleeper) & ~Pending, std::memory_order_acq_rel))
            ;
        if (done || ready())
            return;
    }
}

} // namespace braxGame
