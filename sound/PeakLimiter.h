#pragma once

namespace braxGame {

// Keeps the sum of every playing sound within full scale, on the mastering voice's float samples.
// While the loudest channel of a frame stays at or under the ceiling, the frame passes untouched;
// a louder frame lowers the gain of every channel alike (so a stereo image does not move) just as
// far as that frame needs, at once. The gain then holds for a moment, so a loud low tone is scaled
// as a whole instead of being flattened at every crest, and returns smoothly to unity.
class PeakLimiter {
public:
    // A hair under full scale, which leaves room for the device's own conversion.
    static constexpr float CEILING = 0.98f;
    // Half a period of a 25 Hz tone: the gain does not rise between the crests of bass sounds. Every
    // frame that comes out within HOLD_SHARE of the ceiling holds the gain anew.
    static constexpr float HOLD_SECONDS = 0.02f;
    static constexpr float HOLD_SHARE = 0.99f;
    // Time constant of the return to unity: back within 1% in about half a second.
    static constexpr float RELEASE_SECONDS = 0.1f;

    PeakLimiter(int channels, int sampleRate);

    // Limits interleaved frames in place; the gain carries on from one call to the next.
    void Process(float* samples, unsigned frames);
    // 1 while nothing is being limited.
    float GetGain() const { return 1.0f - reduction; }

private:
    int channels;
    unsigned holdFrames;
    // The share of the distance to unity that is left after one frame of release.
    float releaseKeep;
    // 1 less the gain.
    float reduction = 0.0f;
    unsigned holdLeft = 0;
};

} // namespace braxGame
