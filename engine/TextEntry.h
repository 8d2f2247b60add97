#pragma once
#include <string>

namespace braxGame {

// The window's text-entry state, edited once per poll from the key table.
struct TextEntry {
    bool enabled = false;
    std::string text;
    int cursor = 0;
    // 0: ready for a character; 1: a character key is still held; -1: an editing key was handled
    // or text entry is off.
    signed char latch = 0;

    // Applies one poll's key table (256 entries, 1 = down).
    void Poll(const unsigned char* keys);
};

} // namespace braxGame
