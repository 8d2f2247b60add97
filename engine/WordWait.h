#pragma once
#include <atomic>
#include <cstdint>
#include <emmintrin.h>

namespace braxGame {

// Sleeping on a 32-bit word until another thread changes it, without a lock of the whole
// system: a futex on Linux, the address waits on Windows 8 and later, a slim reader/writer lock
// with a condition variable in the Windows 7 program (under Wine the last two stay inside the
// process, where events and mutexes make a round trip to the Wine server).

// Sleeps while word holds expected. May return without a change: callers check again.
void WaitOnWord(const std::atomic<uint32_t>& word, uint32_t expected);
// Wakes every thread sleeping on word; called after changing it.
void WakeAllOnWord(std::atomic<uint32_t>& word);
// Wakes at least one thread sleeping on word (where sleepers share a wait, all of them).
void WakeOneOnWord(std::atomic<uint32_t>& word);

// A mutex on one word for short critical sections: spins a little, then sleeps on the word. Under
// Wine a contended std::mutex of the mingw build blocks through the Wine server; this does not.
class WordLock {
public:
    void lock()
    {
        for (int i = 0; i < SpinCount; ++i) {
            uint32_t unlocked = Unlocked;
            if (state.load(std::memory_order_relaxed) == Unlocked &&
                state.compare_exchange_strong(unlocked, Locked, std::memory_order_acquire))
                return;
            _mm_pause();
        }
        // From here on the lock is marked as having sleepers, so its holder wakes them.
        while (state.exchange(Contended, std::memory_order_acquire) != Unlocked)
            WaitOnWord(state, Contended);
    }
    void unlock()
    {
        if (state.exchange(Unlocked, std::memory_order_release) == Contended)
            WakeAllOnWord(state);
    }

private:
    enum : uint32_t { Unlocked, Locked, Contended };
    // About a microsecond: longer than the list operations this guards.
    static constexpr int SpinCount = 64;
    std::atomic<uint32_t> state{Unlocked};
};

} // namespace braxGame
