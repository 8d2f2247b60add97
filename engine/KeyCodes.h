#pragma once

namespace braxGame {

// The engine's key numbering: index into the window's 256-entry key table.
enum KeyCode {
    KEY_NONE = 0,
    KEY_BACKSPACE = 1, KEY_TAB = 2, KEY_ENTER = 3, KEY_ESCAPE = 4, KEY_SPACE = 5,
    KEY_GRAVE = 6, KEY_APOSTROPHE = 7,
    KEY_MULTIPLY = 9, KEY_PLUS = 10, KEY_COMMA = 11, KEY_MINUS = 12, KEY_PERIOD = 13, KEY_DIVIDE = 14,
    KEY_0 = 15, KEY_9 = 24,
    KEY_SEMICOLON = 25,
    KEY_EQUALS = 26, KEY_LEFTPAREN = 27, KEY_RIGHTPAREN = 28, KEY_LEFTBRACKET = 29,
    KEY_BACKSLASH = 30, KEY_RIGHTBRACKET = 31,
    KEY_A = 32, KEY_D = 35, KEY_E = 36, KEY_O = 46, KEY_S = 50, KEY_W = 54, KEY_Z = 57,
    KEY_DELETE = 58,
    KEY_F1 = 59, KEY_F5 = 63, KEY_F12 = 70,
    KEY_MOUSE_LEFT = 71, KEY_MOUSE_MIDDLE = 72, KEY_MOUSE_RIGHT = 73,
    KEY_SHIFT = 74, KEY_CTRL = 75,
    KEY_LEFT = 76, KEY_UP = 77, KEY_RIGHT = 78, KEY_DOWN = 79,
    KEY_PAD_A = 80, KEY_PAD_B = 81, KEY_PAD_X = 82, KEY_PAD_Y = 83,
    KEY_PAD_LEFT = 84, KEY_PAD_RIGHT = 85, KEY_PAD_UP = 86, KEY_PAD_DOWN = 87,
    KEY_PAD_LSHOULDER = 88, KEY_PAD_RSHOULDER = 89,
    KEY_PAD_LTRIGGER = 90, KEY_PAD_RTRIGGER = 91,
    KEY_PAD_LTHUMB = 92, KEY_PAD_RTHUMB = 93,
    KEY_PAD_BACK = 94, KEY_PAD_START = 95,
};

// A key table entry beside 0 (up) and 1 (down): down, and pressed again since the previous poll,
// which had the key down already.
const unsigned char KEY_PRESSED_AGAIN = 2;

// The character a key types, with or without Shift; 0 for keys that type nothing.
char KeyCodeToChar(int code, bool shift);

} // namespace braxGame
