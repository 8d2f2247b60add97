// The gamepad step of the Windows 7 build's poll: there is no gamepad, nothing is read or sent.
#include "engine/Window_w32.h"

namespace braxGame {

void Window_w32::_PollGamepad()
{
    gamepadConnected = false;
}

} // namespace braxGame
