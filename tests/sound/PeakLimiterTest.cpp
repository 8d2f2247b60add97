#include "sound/PeakLimiter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

using namespace braxGame;

namespace {

const int RATE = 48000;
const double PI = 3.14159265358979;

// Interleaved frames of the given length; each channel's sample from the generator (channel, time).
std::vector<float> Signal(int channels, double seconds, const std::function<double(int, double)>& sample)
{
    std::vector<float> samples;
    const int frames = static_cast<int>(seconds * RATE);
    for (int f = 0; f < frames; ++f)
        for (int c = 0; c < channels; ++c)
            samples.push_back(static_cast<float>(sample(c, static_cast<double>(f) / RATE)));
    return samples;
}

double Sine(double amplitude, double hz, double t) { return amplitude * std::sin(2 * PI * hz * t); }

float Peak(const std::vector<float>& samples, size_t from = 0, size_t to = ~size_t(0))
{
    float peak = 0;
    for (size_t i = from; i < std::min(to, samples.size()); ++i)
        peak = std::max(peak, std::fabs(samples[i]));
    return peak;
}

std::vector<float> Limited(int channels, std::vector<float> samples)
{
    PeakLimiter limiter(channels, RATE);
    limiter.Process(samples.data(), static_cast<unsigned>(samples.size() / static_cast<size_t>(channels)));
    return samples;
}

} // namespace

// What the usual sounds are made of passes bit for bit; what sums past full scale comes out at
// the ceiling at most, in every channel layout.
TEST(PeakLimiterTest, QuietSignalsPassUntouchedAndLoudSumsStayUnderTheCeiling)
{
    struct Case {
        const char* name;
        int channels;
        std::function<double(int, double)> sample;
        bool loud;
    };
    const Case cases[] = {
        {"music and one effect at full volume", 2,
         [](int, double t) { return Sine(0.4, 110, t) + Sine(0.5, 440, t + 0.001); }, false},
        {"a tone right at the ceiling", 2, [](int, double t) { return Sine(PeakLimiter::CEILING, 220, t); }, false},
        {"quiet mono noise-like mix", 1,
         [](int, double t) { return Sine(0.3, 97, t) + Sine(0.3, 1013, t) + Sine(0.3, 4001, t); }, false},
        {"music and eight effects", 2,
         [](int c, double t) {
             double sum = Sine(0.4, 110, t);
             for (int k = 0; k < 8; ++k)
                 sum += Sine(0.5, 150 + 37 * k + c, t + 0.003 * k);
             return sum;
         },
         true},
        {"a square wave twice full scale", 2, [](int, double t) { return Sine(1, 60, t) >= 0 ? 2.0 : -2.0; }, true},
        {"one loud channel of six", 6, [](int c, double t) { return c == 3 ? Sine(1.7, 330, t) : Sine(0.2, 330, t); },
         true},
        {"a single spike", 2, [](int, double t) { return std::fabs(t - 0.1) < 0.5 / RATE ? 5.0 : 0.1; }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<float> in = Signal(c.channels, 0.5, c.sample);
        const std::vector<float> out = Limited(c.channels, in);
        ASSERT_EQ(Peak(in) > 1.0f, c.loud) << "the case's own premise";
        if (c.loud)
            EXPECT_LE(Peak(out), PeakLimiter::CEILING * 1.000001f);
        else
            EXPECT_EQ(out, in);
    }
}

// The gain is one for every channel of a frame: a loud left side lowers the right side by the
// same factor, so the stereo image stays where it was.
TEST(PeakLimiterTest, ChannelsAreLimitedTogether)
{
    const std::vector<float> in =
        Signal(2, 0.3, [](int c, double t) { return c == 0 ? Sine(1.5, 200, t) : Sine(0.3, 500, t) + 0.05; });
    const std::vector<float> out = Limited(2, in);
    int limitedFrames = 0;
    for (size_t f = 0; f < in.size() / 2; ++f) {
        if (std::fabs(in[2 * f]) < 0.01f || std::fabs(in[2 * f + 1]) < 0.01f)
            continue;
        const float left = out[2 * f] / in[2 * f], right = out[2 * f + 1] / in[2 * f + 1];
        ASSERT_NEAR(left, right, 1e-5f) << "frame " << f;
        limitedFrames += right < 0.999f;
    }
    EXPECT_GT(limitedFrames, static_cast<int>(in.size() / 4));
    EXPECT_LT(Peak(out), 0.99f);
}

// After a burst the gain comes back to unity: within a second the same quiet music passes bit
// for bit again, and on the way it only rises, without a jump.
TEST(PeakLimiterTest, GainReturnsSmoothlyToUnityAfterABurst)
{
    PeakLimiter limiter(2, RATE);
    std::vector<float> burst = Signal(2, 0.2, [](int, double t) { return Sine(0.4, 110, t) + Sine(2.0, 300, t); });
    limiter.Process(burst.data(), static_cast<unsigned>(burst.size() / 2));
    ASSERT_LT(limiter.GetGain(), 0.5f);

    std::vector<float> gains;
    std::vector<float> quiet = Signal(2, 1.5, [](int, double t) { return Sine(0.4, 110, t); });
    const std::vector<float> original = quiet;
    for (size_t f = 0; f < quiet.size() / 2; ++f) {
        limiter.Process(&quiet[2 * f], 1);
        gains.push_back(limiter.GetGain());
    }
    EXPECT_EQ(gains.back(), 1.0f);
    const size_t unity = static_cast<size_t>(std::find(gains.begin(), gains.end(), 1.0f) - gains.begin());
    EXPECT_GT(unity, static_cast<size_t>(RATE) / 10) << "back to unity at once after a burst";
    EXPECT_LT(unity, static_cast<size_t>(RATE));
    EXPECT_TRUE(std::equal(quiet.begin() + static_cast<long>(2 * unity), quiet.end(),
                           original.begin() + static_cast<long>(2 * unity)));
    for (size_t f = 1; f < gains.size(); ++f) {
        ASSERT_GE(gains[f], gains[f - 1]) << "frame " << f;
        ASSERT_LT(gains[f] - gains[f - 1], 0.001f) << "frame " << f;
    }
}

// A steady loud bass tone is scaled as a whole: after its first crest every later crest comes out
// at the same height, instead of the gain rising between crests and flattening each one.
TEST(PeakLimiterTest, SteadyLoudBassIsScaledNotFlattened)
{
    const double hz = 30;
    const std::vector<float> in = Signal(1, 1.0, [hz](int, double t) { return Sine(1.6, hz, t); });
    const std::vector<float> out = Limited(1, in);
    const size_t period = static_cast<size_t>(RATE / hz);
    for (size_t from = period; from + period <= out.size(); from += period) {
        float lowest = 1, highest = 0;
        for (size_t i = from; i < from + period; ++i) {
            if (std::fabs(in[i]) > 0.1f) {
                const float ratio = out[i] / in[i];
                lowest = std::min(lowest, ratio);
                highest = std::max(highest, ratio);
            }
        }
        ASSERT_LT(highest - lowest, 0.002f) << "the gain moved within the period at " << from;
    }
}

// The mastering voice hands the samples over in small blocks: the result does not depend on how
// they are cut.
TEST(PeakLimiterTest, BlocksCarryTheGainOn)
{
    const std::vector<float> in = Signal(2, 0.6, [](int c, double t) {
        return Sine(0.4, 110, t) + (t > 0.1 && t < 0.25 ? Sine(1.5, 250 + c, t) : 0.0);
    });
    const std::vector<float> whole = Limited(2, in);
    std::vector<float> blocks = in;
    PeakLimiter limiter(2, RATE);
    for (size_t f = 0; f < blocks.size() / 2; f += 441)
        limiter.Process(&blocks[2 * f], static_cast<unsigned>(std::min<size_t>(441, blocks.size() / 2 - f)));
    EXPECT_EQ(blocks, whole);
}
