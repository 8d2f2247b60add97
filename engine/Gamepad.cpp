/*
 * Converts raw stick readings into dead-zoned axis values and vibration requests into motor
 * speeds.
 */
#include "engine/Gamepad.h"

#include <algorithm>
#include <cmath>

namespace braxGame {

float GamepadAxis(int16_t value)
{
    // -32768 would map just past -1, so it is held at -1.
    const float a = std::max(-1.0f, static_cast<float>(value) / 32767.0f);
    const float magnitude = std::fabs(a);
    if (magnitude < 0.095f)
        return 0.0f;
    // The live range starts at 0 just past the dead zone and reaches 1 at full deflection.
    const float scaled = (magnitude - 0.095f) / 0.905f;
    return a < 0 ? -scaled : scaled;
}

uint16_t GamepadMotorSpeed(float& vibration)
{
    vibration = std::min(1.0f, std::max(0.0f, vibration));
    const unsigned speed = static_cast<unsigned>(vibration * 65534.0f);
    return static_cast<uint16_t>(std::min(speed, 0xFFFEu));
}

} // namespace braxGame
