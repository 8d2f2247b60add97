#include "engine/CpuMeter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

using namespace braxGame;

namespace {

const uint64_t second = 10000000; // 100-nanosecond units

CpuTimes Times(uint64_t wall, uint64_t kernel, uint64_t user)
{
    CpuTimes t;
    t.wall = wall;
    t.kernel = kernel;
    t.user = user;
    return t;
}

} // namespace

TEST(CpuMeter, MeanOfTheLastTenSamples)
{
    CpuMeter meter;
    meter.Reset(Times(1000 * second, 5 * second, 7 * second), 4);
    uint64_t wall = 1000 * second, kernel = 5 * second, user = 7 * second;
    // Each second two of the four processors are busy: a load of 0.5, diluted by the empty ring.
    for (int n = 1; n <= 10; ++n) {
        wall += second;
        kernel += second / 2;
        user += 3 * second / 2;
        EXPECT_NEAR(meter.AddSample(Times(wall, kernel, user)), 0.05f * n, 1e-6f) << n;
    }
    // An eleventh sample of full load replaces the oldest one.
    wall += second;
    user += 4 * second;
    EXPECT_NEAR(meter.AddSample(Times(wall, kernel, user)), 0.55f, 1e-6f);
}

TEST(CpuMeter, SamplesWithoutUsageOrElapsedTimeLeaveTheRing)
{
    CpuMeter meter;
    meter.Reset(Times(100 * second, 0, 0), 1);
    EXPECT_NEAR(meter.AddSample(Times(101 * second, 0, second)), 0.1f, 1e-6f);
    const struct { const char* name; CpuTimes now; } skipped[] = {
        {"no processor time used", Times(102 * second, 0, second)},
        {"no wall time passed", Times(102 * second, 0, 2 * second)},
        {"the wall clock went back", Times(90 * second, 0, 3 * second)},
        {"process times went back", Times(91 * second, 0, 0)},
    };
    for (const auto& s : skipped) {
        const float mean = meter.AddSample(s.now);
        EXPECT_NEAR(mean, 0.1f, 1e-6f) << s.name;
        EXPECT_TRUE(std::isfinite(mean)) << s.name;
    }
    // The skipped samples still became the previous times.
    EXPECT_NEAR(meter.AddSample(Times(92 * second, 0, second / 2)), 0.15f, 1e-6f);
}

// A wall clock of today (in 100 ns since 1601) with intervals of a few microseconds.
TEST(CpuMeter, ShortIntervalsOnALargeClock)
{
    const uint64_t today = 134000000000000001ull;
    CpuMeter meter;
    meter.Reset(Times(today, 3, 4), 1);
    EXPECT_NEAR(meter.AddSample(Times(today + 10, 3, 9)), 0.05f, 1e-6f);
    EXPECT_NEAR(meter.AddSample(Times(today + 13, 4, 10)), 0.05f + 2.0f / 3.0f / 10.0f, 1e-6f);
}

TEST(CpuMeter, NoProcessorsCountsAsOne)
{
    CpuMeter meter;
    meter.Reset(Times(0, 0, 0), 0);
    EXPECT_NEAR(meter.AddSample(Times(second, 0, second)), 0.1f, 1e-6f);
}

TEST(CpuMeter, RealReadingsAreFinite)
{
    CpuMeter meter;
    for (int i = 0; i < 3; ++i) {
        const float usage = meter.GetUsage();
        EXPECT_TRUE(std::isfinite(usage));
        EXPECT_GE(usage, 0.0f);
    }
}
