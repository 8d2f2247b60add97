// Word waits of the native build: the Linux futex.
#include "engine/WordWait.h"

#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace braxGame {

// The futex calls read the atomic's storage as a plain 32-bit word.
static_assert(sizeof(std::atomic<uint32_t>) == sizeof(uint32_t), "a futex is a plain 32-bit word");

void WaitOnWord(const std::atomic<uint32_t>& word, uint32_t expected)
{
    // The kernel sleeps only while the word still equals expected, and it can return early, so
    // callers check again.
    syscall(SYS_futex, reinterpret_cast<const uint32_t*>(&word), FUTEX_WAIT_PRIVATE, expected, nullptr, nullptr, 0);
}

void WakeAllOnWord(std::atomic<uint32_t>& word)
{
    // 0x7FFFFFFF wakes every sleeper there is.
    syscall(SYS_futex, reinterpret_cast<uint32_t*>(&word), FUTEX_WAKE_PRIVATE, 0x7FFFFFFF, nullptr, nullptr, 0);
}

void WakeOneOnWord(std::atomic<uint32_t>& word)
{
    syscall(SYS_futex, reinterpret_cast<uint32_t*>(&word), FUTEX_WAKE_PRIVATE, 1, nullptr, nullptr, 0);
}

} // namespace braxGame
