#include "sound/PeakLimiter.h"

#include <cmath>

namespace braxGame {

namespace {
// Within this of unity the gain is unity again: the samples then pass bit for bit.
const float UNITY_SNAP = 1e-4f;
} // namespace

PeakLimiter::PeakLimiter(int channels_, int sampleRate)
    : channels(channels_ > 0 ? channels_ : 1),
      holdFrames(static_cast<unsigned>(HOLD_SECONDS * static_cast<float>(sampleRate))),
      releaseKeep(std::exp(-1.0f / (RELEASE_SECONDS * static_cast<float>(sampleRate))))
{
}

void PeakLimiter::Process(float* samples, unsigned frames)
{
    for (unsigned f = 0; f < frames; ++f, samples += channels) {
        float peak = 0.0f;
        for (int c = 0; c < channels; ++c)
            peak = std::fmax(peak, std::fabs(samples[c]));

        // The gain is kept as its distance from unity, which the release shrinks: steps added to
        // a gain near unity would be lost to rounding.
        if (holdLeft > 0) {
            --holdLeft;
        } else if (reduction > 0.0f) {
            reduction *= releaseKeep;
            if (reduction < UNITY_SNAP)
                reduction = 0.0f;
        }
        float gain = 1.0f - reduction;
        if (peak * gain > CEILING) {
            gain = CEILING / peak;
            reduction = 1.0f - gain;
            holdLeft = holdFrames;
        } else if (reduction > 0.0f && peak * gain >= CEILING * HOLD_SHARE) {
            holdLeft = holdFrames;
        }
        if (gain < 1.0f) {
            for (int c = 0; c < channels; ++c)
                samples[c] *= gain;
        }
    }
}

} // namespace braxGame
