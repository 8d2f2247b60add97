#include "renderers/d3d11/RefreshRateMatch.h"

namespace braxGame {

void MatchRefreshRate(const std::vector<DisplayModeRate>& modes, int width, int height, int* numerator,
                      int* denominator)
{
    *numerator = 0;
    *denominator = 1;
    // Every mode is looked at: a later match replaces an earlier one.
    for (const DisplayModeRate& mode : modes) {
        if (mode.width == width && mode.height == height) {
            *numerator = mode.numerator;
            *denominator = mode.denominator;
        }
    }
}

} // namespace braxGame
