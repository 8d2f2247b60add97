/*
 * Checks MatchRefreshRate. Among display modes of exactly the requested width and height, the last
 * one listed supplies the numerator and denominator. With no match, or an empty list, the rate
 * comes back as 0/1.
 */
#include "renderers/d3d11/RefreshRateMatch.h"

#include <gtest/gtest.h>

using namespace braxGame;

TEST(RefreshRateMatch, LastModeOfExactlyTheSizeWinsElseZeroOverOne)
{
    const std::vector<DisplayModeRate> modes = {
        {800, 600, 60, 1}, {640, 480, 60, 1}, {640, 480, 75, 1}, {1024, 768, 60, 1}, {640, 480, 59940, 1000},
        {640, 400, 70, 1}};
    struct Case {
        int width, height, numerator, denominator;
    };
    const Case cases[] = {
        {640, 480, 59940, 1000}, // three match: the last one listed
        {1024, 768, 60, 1},
        {640, 481, 0, 1},
        {480, 640, 0, 1},
    };
    for (const Case& c : cases) {
        // Seeded with -5 so an output left untouched would fail.
        int numerator = -5, denominator = -5;
        MatchRefreshRate(modes, c.width, c.height, &numerator, &denominator);
        EXPECT_EQ(numerator, c.numerator) << c.width << "x" << c.height;
        EXPECT_EQ(denominator, c.denominator) << c.width << "x" << c.height;
    }
    int numerator = -5, denominator = -5;
    MatchRefreshRate({}, 640, 480, &numerator, &denominator);
    EXPECT_EQ(numerator, 0);
    EXPECT_EQ(denominator, 1);
}
