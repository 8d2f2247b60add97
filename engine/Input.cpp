/*
 * Turns the window's raw key table into held and pressed flags each frame, then folds those
 * through the binding table so each action reflects every key bound to it.
 */
#include "engine/Input.h"
#include "engine/KeyCodes.h"

#include <cstring>

namespace braxGame {

Input::Input()
{
    // Zeroing the whole record clears every table and count at once; rawKeys is then set to null
    // explicitly.
    std::memset(this, 0, sizeof *this);
    rawKeys = nullptr;
}

void Input::BindKey(unsigned char key, unsigned char action)
{
    if (bindingCount >= 256)
        return;
    bindingKey[bindingCount] = key;
    bindingAction[bindingCount] = action;
    ++bindingCount;
}

void Input::Update()
{
    static const unsigned char noKeys[256] = {};
    // Without a key table every key reads as up.
    const unsigned char* raw = rawKeys ? rawKeys : noKeys;
    for (int k = 0; k < 256; ++k) {
        if (raw[k]) {
            // Pressed only on the first frame a key is down, or again when the table reports
            // KEY_PRESSED_AGAIN.
            keyPressed[k] = (keyHeld[k] && raw[k] != KEY_PRESSED_AGAIN) ? 0 : 1;
            keyHeld[k] = 1;
        } else {
            keyHeld[k] = 0;
            keyPressed[k] = 0;
        }
    }
    for (int i = 0; i < bindingCount; ++i) {
        // All bound actions are cleared in a pass of their own, so an action with several keys ORs
        // them all instead of keeping only the last.
        actionHeld[bindingAction[i]] = 0;
        actionPressed[bindingAction[i]] = 0;
    }
    for (int i = 0; i < bindingCount; ++i) {
        actionHeld[bindingAction[i]] |= raw[bindingKey[i]] ? 1 : 0;
        actionPressed[bindingAction[i]] |= keyPressed[bindingKey[i]];
    }
}

} // namespace braxGame
