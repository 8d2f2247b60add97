// Word waits of game_win7.exe: Windows 7 has no address waits, but slim reader/writer locks and
// condition variables (from Vista on), which Wine also keeps inside the process. Words share a
// few lock and condition pairs by address; a wake meant for another word on the same pair is a
// spurious one, which callers allow for.
#include "engine/WordWait.h"

#include <windows.h>

#include <cstdint>

namespace braxGame {

namespace {

struct WaitSlot {
    SRWLOCK lock = SRWLOCK_INIT;
    CONDITION_VARIABLE condition = CONDITION_VARIABLE_INIT;
};

constexpr int SlotCount = 16;
WaitSlot slots[SlotCount];

WaitSlot& _SlotOf(const void* word)
{
    return slots[(reinterpret_cast<uintptr_t>(word) >> 6) % SlotCount];
}

} // namespace

void WaitOnWord(const std::atomic<uint32_t>& word, uint32_t expected)
{
    WaitSlot& slot = _SlotOf(&word);
    AcquireSRWLockExclusive(&slot.lock);
    // Checked under the lock that the waker takes after changing the word: no wake is lost.
    if (word.load() == expected)
        SleepConditionVariableSRW(&slot.condition, &slot.lock, INFINITE, 0);
    ReleaseSRWLockExclusive(&slot.lock);
}

void WakeAllOnWord(std::atomic<uint32_t>& word)
{
    WaitSlot& slot = _SlotOf(&word);
    AcquireSRWLockExclusive(&slot.lock);
    ReleaseSRWLockExclusive(&slot.lock);
    WakeAllConditionVariable(&slot.condition);
}

// A condition shared with other words might hand the one wake to a sleeper on another word.
void WakeOneOnWord(std::atomic<uint32_t>& word)
{
    WakeAllOnWord(word);
}

} // namespace braxGame
