/*
 * Edits the text and caret from one poll's key table. Left, right and backspace act only when the
 * latch is not -1, and they set it to -1. A held editing key therefore acts once, until a poll
 * with no key held resets the latch to 0. A character is typed only when the lowest held code from
 * 0 to 95 maps to a character and the latch is 0. So a held character key types once, and right
 * after an editing key nothing is typed.
 */
#include "engine/TextEntry.h"
#include "engine/KeyCodes.h"

namespace braxGame {

void TextEntry::Poll(const unsigned char* keys)
{
    const int length = static_cast<int>(text.size());
    // While off, the caret stays parked at the end of the text.
    if (!enabled) {
        latch = -1;
        cursor = length;
        return;
    }
    // Text emptied while on can leave the caret behind the end.
    if (cursor > length)
        cursor = length;
    if (cursor < 0)
        cursor = 0;

    if (keys[KEY_LEFT]) {
        if (latch != -1 && cursor > 0)
            --cursor;
        latch = -1;
    } else if (keys[KEY_RIGHT]) {
        if (latch != -1 && cursor < length)
            ++cursor;
        latch = -1;
    } else if (keys[KEY_BACKSPACE]) {
        // Only the character before the caret goes; nothing at caret 0.
        if (latch != -1 && !text.empty() && cursor > 0) {
            text.erase(static_cast<size_t>(cursor - 1), 1);
            --cursor;
        }
        latch = -1;
    } else {
        int lowest = -1;
        for (int code = 0; code <= 95; ++code)
            if (keys[code]) {
                lowest = code;
                break;
            }
        const char ch = lowest < 0 ? 0 : KeyCodeToChar(lowest, keys[KEY_SHIFT] != 0);
        if (ch == 0) {
            latch = 0;
        } else {
            if (latch == 0) {
                text.insert(static_cast<size_t>(cursor), 1, ch);
                ++cursor;
            }
            latch = 1;
        }
    }
}

} // namespace braxGame
