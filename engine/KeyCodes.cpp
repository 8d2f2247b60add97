/*
 * Maps the engine's key numbers to the characters they type, with Shift giving capitals, the
 * symbols on the digit keys and the second symbol of some punctuation keys.
 */
#include "engine/KeyCodes.h"

namespace braxGame {

char KeyCodeToChar(int code, bool shift)
{
    // Indexed by digit: 0 gives ')', 1 gives '!', and so on.
    static const char digitsShifted[] = ")!@#$%^&*(";
    // Relies on the letter and digit codes being consecutive: KEY_D (35) gives 'a' + 3, that is
    // 'd'.
    if (code >= KEY_A && code <= KEY_Z)
        return static_cast<char>((shift ? 'A' : 'a') + (code - KEY_A));
    if (code >= KEY_0 && code <= KEY_9)
        return shift ? digitsShifted[code - KEY_0] : static_cast<char>('0' + (code - KEY_0));
    switch (code) {
    case KEY_SPACE: return ' ';
    case KEY_GRAVE: return '`';
    case KEY_APOSTROPHE: return shift ? '"' : '\'';
    case KEY_MULTIPLY: return '*';
    // KEY_PLUS and KEY_EQUALS type the same pair, '=' unshifted and '+' shifted.
    case KEY_PLUS: return shift ? '+' : '=';
    case KEY_COMMA: return ',';
    case KEY_MINUS: return shift ? '_' : '-';
    case KEY_PERIOD: return '.';
    case KEY_DIVIDE: return '/';
    case KEY_SEMICOLON: return shift ? ':' : ';';
    case KEY_EQUALS: return shift ? '+' : '=';
    case KEY_LEFTPAREN: return '(';
    case KEY_RIGHTPAREN: return ')';
    case KEY_LEFTBRACKET: return '[';
    case KEY_BACKSLASH: return '\\';
    case KEY_RIGHTBRACKET: return ']';
    // Enter, the arrows, function keys, mouse buttons and pad buttons all return 0.
    default: return 0;
    }
}

} // namespace braxGame
