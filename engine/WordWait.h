#pragma once
#include <atomic>
#include <cstdint>

namespace braxGame {

// Sleeping on a 32-bit word until another thread changes it, without a lock of the whole
// system: a futex on Linux, the address waits on Windows 8 and later, a slim reader/writer lock
// with a condition variable in the Windows 7 program (under Wine the last two stay inside the
// process, where events and mutexes make a round trip to the Wine server).

// Sleeps while word holds expected. May return without a change: callers check again.
void WaitOnWord(const std::atomic<uint32_t>& word, uint32_t expected);
// Wakes every thread sleeping on word; called after changing it.
void WakeAllOnWord(std::atomic<uint32_t>& word);

} // namespace braxGame
