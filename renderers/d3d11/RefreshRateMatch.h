#pragma once
#include <vector>

namespace braxGame {

// One display mode of the output as the swap chain set-up reads it.
struct DisplayModeRate {
    int width, height;
    int numerator, denominator; // refresh rate
};

// The refresh rate of the last mode of exactly this size; 0/1 when none has it.
void MatchRefreshRate(const std::vector<DisplayModeRate>& modes, int width, int height, int* numerator,
                      int* denominator);

} // namespace braxGame
