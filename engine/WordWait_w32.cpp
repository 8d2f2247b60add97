// Word waits of game.exe: the address waits, which exist from Windows 8 on (game_win7.exe links
// WordWait_w32_win7.cpp instead).
#undef _WIN32_WINNT
#define _WIN32_WINNT 0x0602
#include "engine/WordWait.h"

#include <windows.h>

namespace braxGame {

void WaitOnWord(const std::atomic<uint32_t>& word, uint32_t expected)
{
    WaitOnAddress(const_cast<std::atomic<uint32_t>*>(&word), &expected, sizeof expected, INFINITE);
}

void WakeAllOnWord(std::atomic<uint32_t>& word)
{
    WakeByAddressAll(&word);
}

void WakeOneOnWord(std::atomic<uint32_t>& word)
{
    WakeByAddressSingle(&word);
}

} // namespace braxGame
