/*
 * Tests `KeyCodeToChar` against a full table of plain and shifted characters, plus the gamepad
 * helpers. `GamepadAxis` maps a raw stick value to -1..1 outside a dead zone of 0.095.
 * `GamepadMotorSpeed` clamps a vibration level in place and scales it to a motor speed.
 */
#include "engine/Gamepad.h"
#include "engine/KeyCodes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <utility>

using namespace braxGame;

// Every code from -300 to 300 against the table of typed characters.
TEST(KeyCodeToChar, WholeTable)
{
    // Codes 10 and 26 both give '=' and '+'. Digits fill codes 15 to 24 and letters 32 to 57, and
    // every other code must give 0.
    std::map<int, std::pair<char, char>> typed = {
        {5, {' ', ' '}},   {6, {'`', '`'}},   {7, {'\'', '"'}}, {9, {'*', '*'}},   {10, {'=', '+'}},
        {11, {',', ','}},  {12, {'-', '_'}},  {13, {'.', '.'}}, {14, {'/', '/'}},  {25, {';', ':'}},
        {26, {'=', '+'}},  {27, {'(', '('}},  {28, {')', ')'}}, {29, {'[', '['}},  {30, {'\\', '\\'}},
        {31, {']', ']'}},
    };
    const char* shiftedDigits = ")!@#$%^&*(";
    for (int d = 0; d < 10; ++d)
        typed[15 + d] = {static_cast<char>('0' + d), shiftedDigits[d]};
    for (int l = 0; l < 26; ++l)
        typed[32 + l] = {static_cast<char>('a' + l), static_cast<char>('A' + l)};

    for (int code = -300; code <= 300; ++code) {
        const auto found = typed.find(code);
        const char plain = found == typed.end() ? 0 : found->second.first;
        const char shifted = found == typed.end() ? 0 : found->second.second;
        EXPECT_EQ(KeyCodeToChar(code, false), plain) << "code " << code;
        EXPECT_EQ(KeyCodeToChar(code, true), shifted) << "code " << code << " with Shift";
    }
    EXPECT_EQ(KeyCodeToChar(std::numeric_limits<int>::min(), true), 0);
    EXPECT_EQ(KeyCodeToChar(std::numeric_limits<int>::max(), false), 0);
}

TEST(Gamepad, StickAxesLoseTheDeadZone)
{
    // Outside the dead zone, the axis is (value / 32767 − 0.095) / 0.905 with the sign kept. For
    // example, 16384 gives (0.50002 − 0.095) / 0.905 ≈ 0.4475.
    const struct { int16_t value; float axis; } cases[] = {
        {0, 0.0f},
        {3110, 0.0f},   // 0.0949 of full deflection
        {-3110, 0.0f},
        {3112, 0.0f},   // just below 0.095
        {32767, 1.0f},
        {-32767, -1.0f},
        {-32768, -1.0f}, // one step beyond -1 is held at -1
        {16384, (16384.0f / 32767.0f - 0.095f) / 0.905f},
        {-16384, -(16384.0f / 32767.0f - 0.095f) / 0.905f},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(GamepadAxis(c.value), c.axis, 1e-6f) << c.value;
    EXPECT_GT(GamepadAxis(3114), 0.0f); // just above 0.095
    EXPECT_LT(GamepadAxis(3114), 0.001f);
}

TEST(Gamepad, VibrationIsClampedAndScaled)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // The level is clamped into 0..1 and written back, with NaN becoming 0. The speed is the level
    // times 65534, so 0.5 gives 32767.
    const struct { float request; float stored; uint16_t speed; } cases[] = {
        {0.0f, 0.0f, 0},       {1.0f, 1.0f, 65534},    {1.5f, 1.0f, 65534}, {-0.5f, 0.0f, 0},
        {0.5f, 0.5f, 32767},   {inf, 1.0f, 65534},     {-inf, 0.0f, 0},     {nan, 0.0f, 0},
    };
    for (const auto& c : cases) {
        float vibration = c.request;
        EXPECT_EQ(GamepadMotorSpeed(vibration), c.speed) << c.request;
        EXPECT_EQ(vibration, c.stored) << c.request;
    }
}
