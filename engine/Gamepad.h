#pragma once
#include <cstdint>

namespace braxGame {

// Stick value (signed 16-bit) to -1..1 with the dead zone of 0.095 taken out and rescaled.
float GamepadAxis(int16_t value);

// Clamps a vibration request to 0..1 and gives the motor speed it sends (at most 0xFFFE).
uint16_t GamepadMotorSpeed(float& vibration);

} // namespace braxGame
