// The limiter effect as XAudio2 drives it on the mastering voice: in place or from one buffer into
// another, through silence, switched off, and only in the mixer's float format.
#include "sound/LimiterXapo.h"
#include "sound/PeakLimiter.h"

#include <xapo.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace braxGame;

namespace {

const UINT32 FRAMES = 480;

// {6b2f4a31-0c1d-4e5f-9a8b-7c6d5e4f3a2b}: an interface id that no XAudio2 version asks for.
const IID IID_Other = {0x6b2f4a31, 0x0c1d, 0x4e5f, {0x9a, 0x8b, 0x7c, 0x6d, 0x5e, 0x4f, 0x3a, 0x2b}};

// Builds a two-channel 48 kHz format in which block align is channels times bytes per sample. For
// example, 32-bit float gives 2 * 32 / 8 = 8 bytes a frame and 384000 bytes a second, and 16-bit
// PCM gives 4 and 192000.
WAVEFORMATEX Format(WORD tag, WORD bits)
{
    WAVEFORMATEX format = {};
    format.wFormatTag = tag;
    format.nChannels = 2;
    format.nSamplesPerSec = 48000;
    format.wBitsPerSample = bits;
    format.nBlockAlign = static_cast<WORD>(2 * bits / 8);
    format.nAvgBytesPerSec = format.nBlockAlign * format.nSamplesPerSec;
    return format;
}

// A stereo sine twice full scale, the sum of a loud moment.
std::vector<float> Loud()
{
    std::vector<float> samples;
    for (UINT32 f = 0; f < FRAMES; ++f) {
        // Since sin(f * 0.05) times 2 peaks at 2.0, every crest is twice full scale. The right
        // channel is the negation of the left, so both channels are loud in the same frames, and f
        // * 0.05 runs to 24 radians over the 480 frames, nearly four periods.
        const float v = 2.0f * static_cast<float>(std::sin(f * 0.05));
        samples.push_back(v);
        samples.push_back(-v);
    }
    return samples;
}

float Peak(const std::vector<float>& samples)
{
    float peak = 0;
    for (float v : samples)
        peak = std::max(peak, std::fabs(v));
    return peak;
}

// SetUp makes the effect, keeps only the IXAPO reference and locks it with the same float format
// for input and output. TearDown unlocks before the final Release, so a count of zero shows that
// no other reference was left behind.
class LimiterXapoTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        IUnknown* made = CreateLimiterXapo(__uuidof(IXAPO));
        ASSERT_EQ(made->QueryInterface(__uuidof(IXAPO), reinterpret_cast<void**>(&xapo)), S_OK);
        // QueryInterface added a reference, so releasing the creation reference leaves xapo
        // holding the last one.
        made->Release();
        // One parameter struct serves as both the input and the output lock description.
        const XAPO_LOCKFORPROCESS_BUFFER_PARAMETERS buffer = {&format, FRAMES};
        ASSERT_EQ(xapo->LockForProcess(1, &buffer, 1, &buffer), S_OK);
    }
    void TearDown() override
    {
        xapo->UnlockForProcess();
        EXPECT_EQ(xapo->Release(), 0u);
    }

    WAVEFORMATEX format = Format(WAVE_FORMAT_IEEE_FLOAT, 32);
    IXAPO* xapo = nullptr;
};

} // namespace

// An object made for IID_Other must refuse IXAPO and null the out pointer. Its own interface adds
// a reference, so the counts fall to 1 and then 0.
TEST(LimiterXapoInterfaceTest, AnswersOnlyTheInterfaceItWasMadeFor)
{
    IUnknown* made = CreateLimiterXapo(IID_Other);
    void* got = nullptr;
    EXPECT_EQ(made->QueryInterface(__uuidof(IXAPO), &got), E_NOINTERFACE);
    EXPECT_EQ(got, nullptr);
    ASSERT_EQ(made->QueryInterface(IID_Other, &got), S_OK);
    EXPECT_EQ(static_cast<IUnknown*>(got)->Release(), 1u);
    EXPECT_EQ(made->Release(), 0u);
}

TEST_F(LimiterXapoTest, ProcessLimitsInPlaceAndBetweenBuffers)
{
    struct Case {
        const char* name;
        bool inPlace;
        XAPO_BUFFER_FLAGS flags;
        BOOL enabled;
    };
    const Case cases[] = {
        {"in place", true, XAPO_BUFFER_VALID, TRUE},
        {"into another buffer", false, XAPO_BUFFER_VALID, TRUE},
        {"silence into another buffer", false, XAPO_BUFFER_SILENT, TRUE},
        {"silence in place", true, XAPO_BUFFER_SILENT, TRUE},
        {"switched off, into another buffer", false, XAPO_BUFFER_VALID, FALSE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Reset clears the gain the previous case left behind; without it the output would differ
        // from the fresh PeakLimiter used as the reference below.
        xapo->Reset();
        const std::vector<float> loud = Loud();
        // The other buffer starts at 7.0, so any sample Process fails to write stays visible, and
        // a silent case must replace it with zeros.
        std::vector<float> in = loud, other(loud.size(), 7.0f);
        std::vector<float>& out = c.inPlace ? in : other;
        const XAPO_PROCESS_BUFFER_PARAMETERS input = {in.data(), c.flags, FRAMES};
        // The valid frame count starts at 0, so the expected 480 can only come from Process.
        XAPO_PROCESS_BUFFER_PARAMETERS output = {out.data(), XAPO_BUFFER_VALID, 0};
        xapo->Process(1, &input, 1, &output, c.enabled);

        EXPECT_EQ(output.ValidFrameCount, FRAMES);
        EXPECT_EQ(output.BufferFlags, c.flags);
        if (c.flags == XAPO_BUFFER_SILENT) {
            EXPECT_EQ(Peak(out), 0.0f) << "a silent buffer's samples are not left as they were";
        } else if (!c.enabled) {
            EXPECT_EQ(out, loud);
        } else {
            // The reference is a fresh stereo 48 kHz PeakLimiter run over the same samples, so
            // exact equality means the effect adds nothing beyond the limiter.
            std::vector<float> limited = loud;
            PeakLimiter(2, 48000).Process(limited.data(), FRAMES);
            EXPECT_EQ(out, limited);
            // The factor 1.000001 allows for float rounding at the ceiling.
            EXPECT_LE(Peak(out), PeakLimiter::CEILING * 1.000001f);
        }
        if (!c.inPlace) {
            EXPECT_EQ(in, loud) << "the input buffer was written";
        }
    }
}

TEST_F(LimiterXapoTest, TakesOnlyTheMixersFloatFormat)
{
    const WAVEFORMATEX pcm = Format(WAVE_FORMAT_PCM, 16);
    WAVEFORMATEX* nearest = nullptr;
    // A rejected PCM input must propose 32-bit float stereo. The proposal is allocated for the
    // caller, which frees it with CoTaskMemFree.
    EXPECT_NE(xapo->IsInputFormatSupported(&format, &pcm, &nearest), S_OK);
    ASSERT_NE(nearest, nullptr);
    EXPECT_EQ(nearest->wFormatTag, WAVE_FORMAT_IEEE_FLOAT);
    EXPECT_EQ(nearest->wBitsPerSample, 32);
    EXPECT_EQ(nearest->nChannels, 2);
    CoTaskMemFree(nearest);
    // A supported format needs no proposal, so a null out pointer is accepted.
    EXPECT_EQ(xapo->IsOutputFormatSupported(&format, &format, nullptr), S_OK);

    xapo->UnlockForProcess();
    const XAPO_LOCKFORPROCESS_BUFFER_PARAMETERS in = {&pcm, FRAMES}, out = {&format, FRAMES};
    // The effect must refuse to lock with a 16-bit PCM input and a float output.
    EXPECT_EQ(xapo->LockForProcess(1, &in, 1, &out), E_INVALIDARG);
}
