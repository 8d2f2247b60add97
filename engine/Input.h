#pragma once

namespace braxGame {

// The game actions key bindings map keys to.
enum InputAction {
    ACTION_FIRE = 0,
    ACTION_JUMP = 1,
    ACTION_FORWARD = 2,
    ACTION_BACK = 3,
    ACTION_LEFT = 4,
    ACTION_RIGHT = 5,
    ACTION_USE = 6,
    ACTION_PAUSE = 7,
    ACTION_QUICKSAVE = 8,
    ACTION_NEXTWEAPON = 9,
    ACTION_PREVWEAPON = 10,
    ACTION_MENUSELECT = 11,
    ACTION_MENUDOWN = 12,
    ACTION_MENUUP = 13,
    ACTION_MENULEFT = 14,
    ACTION_MENURIGHT = 15,
    ACTION_DEBUGSTATS = 16,
};

// The per-frame input record handed to Task::HandleInput.
struct Input {
    unsigned char keyHeld[256];
    const unsigned char* rawKeys;
    unsigned char keyPressed[256];
    int mouseButtons;
    int mouseX, mouseY;
    int mouseDX;
    int rawMouseDX;
    int mouseDY;
    int rawMouseDY;
    short mouseWheel;
    float gamepadAxes[4];
    unsigned char gamepadConnected;
    float vibrationLeft, vibrationRight;
    int bindingCount;
    unsigned char bindingKey[256];
    unsigned char bindingAction[256];
    unsigned char actionHeld[256];
    unsigned char actionPressed[256];

    Input();
    // Appends a binding; the table holds 256, further ones are ignored.
    void BindKey(unsigned char key, unsigned char action);
    // Derives held and pressed flags of keys and bound actions from rawKeys.
    void Update();
};

} // namespace braxGame
