/*
 * Builds sound effects and music loops as mono float samples at synthRate. SynthesiseSound adds
 * each tone or noise line of an entry into one buffer, applies an overall envelope and scales the
 * result to EFFECT_PEAK. ReadMusicStyle fills a MusicStyle from an entry, keeping the current
 * value of any key the entry leaves out. SynthesiseMusic turns a style into a chord loop with pad,
 * bass, arpeggio and optional drums, then scales it to MUSIC_PEAK. Both generators use the same
 * Noise generator, so the same input always gives the same samples.
 */
#include "tools/content/Synth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace braxGame {

namespace {

const float pi = 3.14159265f;

// The peaks sounds are made at. The music and several effects play at once, each at the volume
// squared (0.64 at the default 0.8): made this far below full scale, their sum in a fight stays
// below it too.
const float EFFECT_PEAK = 0.5f;
const float MUSIC_PEAK = 0.4f;

enum class Shape { Sine, Square, Saw, Triangle };

bool _ShapeOf(const std::string& name, Shape& shape)
{
    const char* names[] = {"sine", "square", "saw", "triangle"};
    for (int i = 0; i < 4; ++i)
        if (name == names[i]) {
            shape = static_cast<Shape>(i);
            return true;
        }
    return false;
}

// Only the fractional part of the phase counts, so one cycle is a phase step of 1. The triangle
// gives 1 at f=0, -1 at f=0.5 and rises back to 1.
float _Wave(Shape shape, float phase)
{
    const float f = phase - std::floor(phase);
    switch (shape) {
    case Shape::Square:
        return f < 0.5f ? 1.0f : -1.0f;
    case Shape::Saw:
        return 2 * f - 1;
    case Shape::Triangle:
        return 4 * std::fabs(f - 0.5f) - 1;
    default:
        return std::sin(2 * pi * f);
    }
}

struct Noise {
    uint32_t state = 22222;
    float Next()
    {
        // A linear congruential step. The top 24 bits divided by 2^23 lie in [0, 2), so after
        // subtracting 1 the result lies in [-1, 1).
        state = state * 1664525u + 1013904223u;
        return static_cast<float>(state >> 8) / 8388608.0f - 1.0f;
    }
};

// Every sample is scaled so that the loudest one reaches the given peak exactly. An all-silent
// buffer is left unchanged, which avoids dividing by zero.
void _Normalise(std::vector<float>& samples, float peak)
{
    float loudest = 0;
    for (float s : samples)
        loudest = std::max(loudest, std::fabs(s));
    if (loudest > 0)
        for (float& s : samples)
            s *= peak / loudest;
}

} // namespace

bool SynthesiseSound(const SourceEntry& entry, std::vector<float>& samples, ContentError& error)
{
    EntryFields fields(entry, error);
    if (!fields.OnlyKeys({"length", "tone", "noise", "attack", "decay"}))
        return false;
    const float length = fields.Float("length", 0.3f);
    if (!(length > 0 && length <= 10))
        return fields.Fail("length must be above 0 and at most 10 seconds");
    const float attack = fields.Float("attack", 0.002f), decay = fields.Float("decay", 0);
    // For example, the default 0.3 s gives 6615 samples at 22050 Hz.
    const size_t count = static_cast<size_t>(length * synthRate);
    samples.assign(count, 0.0f);
    Noise noise;
    for (const auto& line : entry.body) {
        if (line.words.empty() || (line.words[0] != "tone" && line.words[0] != "noise"))
            continue;
        const bool tone = line.words[0] == "tone";
        std::vector<float> n;
        // The numbers start after the shape word for tone lines and right after the keyword for
        // noise lines. n[0] and onward are therefore always the numeric arguments.
        for (size_t i = tone ? 2 : 1; i < line.words.size(); ++i) {
            float v = 0;
            if (!ParseFloat(line.words[i], v))
                return fields.Fail(line, "a number was expected, not \"" + line.words[i] + "\"");
            n.push_back(v);
        }
        const size_t needed = tone ? 3 : 2;
        Shape shape = Shape::Sine;
        if (n.size() < needed || n.size() > needed + 2 || (tone && !_ShapeOf(line.words[1], shape)))
            return fields.Fail(line, tone ? "write: tone sine|square|saw|triangle FROM_HZ TO_HZ AMPLITUDE [START [DURATION]]"
                                          : "write: noise AMPLITUDE SMOOTHING [START [DURATION]]");
        // Without DURATION, a voice plays from START to the end of the sound. Both ends are
        // clamped to the buffer, so voices reaching past the length are cut off.
        const float start = n.size() > needed ? n[needed] : 0;
        const float duration = n.size() > needed + 1 ? n[needed + 1] : length - start;
        const size_t first = static_cast<size_t>(std::max(0.0f, start) * synthRate);
        const size_t last = std::min(count, static_cast<size_t>((start + duration) * synthRate));
        float phase = 0, smooth = 0;
        for (size_t i = first; i < last; ++i) {
            // t runs from 0 to just under 1 across the voice. The tone's frequency moves linearly
            // from FROM_HZ to TO_HZ, and the phase gains frequency/rate each sample so the sweep
            // stays smooth.
            const float t = static_cast<float>(i - first) / std::max<size_t>(1, last - first);
            if (tone) {
                phase += (n[0] + (n[1] - n[0]) * t) / synthRate;
                samples[i] += _Wave(shape, phase) * n[2];
            } else {
                // This is a one-pole low-pass filter on white noise. A higher k removes more of
                // the sound, and (1 + 3k) partly restores its loudness: k = 0.9 multiplies the
                // amplitude by 3.7.
                const float k = std::clamp(n[1], 0.0f, 0.99f);
                smooth = smooth * k + noise.Next() * (1 - k);
                samples[i] += smooth * n[0] * (1 + 3 * k);
            }
        }
    }
    for (size_t i = 0; i < count; ++i) {
        const float t = static_cast<float>(i) / synthRate;
        // The gain rises linearly over the attack, falls by e^(-decay·t), and fades to zero over
        // the last 5 ms (1/200 s). With decay 0, only the attack and the end fade apply.
        float gain = attack > 0 ? std::min(1.0f, t / attack) : 1.0f;
        gain *= std::exp(-decay * t);
        gain *= std::min(1.0f, (length - t) * 200); // no click at the end
        samples[i] *= gain;
    }
    _Normalise(samples, EFFECT_PEAK);
    return true;
}

bool ReadMusicStyle(const SourceEntry& entry, MusicStyle& style, ContentError& error)
{
    EntryFields fields(entry, error);
    if (!fields.OnlyKeys({"tempo", "root", "scale", "bars", "seed", "drums"}))
        return false;
    // Each key defaults to the value already in the style, so a caller can preset shared defaults.
    // The range check runs only if every field parsed.
    style.tempo = fields.Float("tempo", style.tempo);
    style.root = fields.Int("root", style.root);
    style.minor = fields.Text("scale", style.minor ? "minor" : "major") == "minor";
    style.bars = fields.Int("bars", style.bars);
    style.seed = fields.Int("seed", style.seed);
    style.drums = fields.Has("drums") ? fields.Int("drums", 1) != 0 : style.drums;
    if (error.Failed())
        return false;
    if (style.tempo < 40 || style.tempo > 240 || style.bars < 1 || style.bars > 16)
        return fields.Fail("tempo must be 40 to 240 and bars 1 to 16");
    return true;
}

std::vector<float> SynthesiseMusic(const MusicStyle& style)
{
    // beat is in seconds. At tempo 120 and 4 bars, 16 beats of 0.5 s give 8 s, or 176400 samples.
    const float beat = 60.0f / style.tempo;
    const int beats = style.bars * 4;
    std::vector<float> out(static_cast<size_t>(beats * beat * synthRate), 0.0f);
    const int majorSteps[7] = {0, 2, 4, 5, 7, 9, 11}, minorSteps[7] = {0, 2, 3, 5, 7, 8, 10};
    const int* steps = style.minor ? minorSteps : majorSteps;
    const int progressions[4][4] = {{0, 5, 3, 4}, {0, 3, 4, 0}, {0, 6, 5, 4}, {0, 4, 5, 3}};
    // The seed picks one of four chord progressions. Each chord, given as a scale degree, lasts
    // one bar.
    const int* chords = progressions[style.seed % 4];
    auto note = [&](int degree, int octave) {
        // The degree wraps into the seven-step scale, and every full 7 degrees adds an octave.
        // MIDI note 69 is 440 Hz, so the default root 45 at degree 0, octave 0 gives 110 Hz.
        const int midi = style.root + 12 * octave + steps[((degree % 7) + 7) % 7] + 12 * (degree / 7);
        return 440.0f * std::pow(2.0f, (midi - 69) / 12.0f);
    };
    auto add = [&](float at, float length, float hz, Shape shape, float gain, float decay) {
        const size_t first = static_cast<size_t>(at * synthRate);
        const size_t n = static_cast<size_t>(length * synthRate);
        for (size_t i = 0; i < n && first + i < out.size(); ++i) {
            const float t = static_cast<float>(i) / synthRate;
            // Each note has a 5 ms rise, an exponential decay and a 20 ms fade at its end. The
            // phase hz·t restarts at every note, and samples past the buffer are dropped.
            const float env = std::min(1.0f, t * 200) * std::exp(-decay * t) * std::min(1.0f, (length - t) * 50);
            out[first + i] += _Wave(shape, hz * t) * gain * env;
        }
    };
    Noise noise;
    // The noise is seeded from the style's seed, so the same style always gives the same arpeggio
    // and drums.
    noise.state = static_cast<uint32_t>(style.seed) * 7919u + 1u;
    for (int b = 0; b < beats; ++b) {
        const int chord = chords[(b / 4) % 4];
        const float at = b * beat;
        // The pad is the chord's root, third and fifth (degrees +0, +2, +4), played once per bar
        // and lasting the whole bar.
        if (b % 4 == 0)
            for (int k = 0; k < 3; ++k)
                add(at, 4 * beat, note(chord + 2 * k, 0), Shape::Triangle, 0.10f, 0.3f);
        add(at, beat * 0.45f, note(chord, -1), Shape::Saw, 0.16f, 3.0f);
        add(at + beat / 2, beat * 0.45f, note(chord, -1), Shape::Saw, 0.12f, 3.0f);
        for (int s = 0; s < 4; ++s) {
            // (Next()+1)·2 lies in [0, 4), and % 3 maps its integer part to 0, 1, 2 or 0. The
            // arpeggio therefore picks the root a little more often than the third or fifth.
            const int pick = static_cast<int>((noise.Next() + 1) * 2.0f) % 3;
            add(at + s * beat / 4, beat / 4, note(chord + 2 * pick, 1), Shape::Square, 0.035f, 6.0f);
        }
        if (!style.drums)
            continue;
        // Kick on every beat, snare on two and four, hats on the off-beats.
        const size_t first = static_cast<size_t>(at * synthRate);
        for (size_t i = 0; i < static_cast<size_t>(0.15f * synthRate) && first + i < out.size(); ++i) {
            const float t = static_cast<float>(i) / synthRate;
            // The kick is a sine whose frequency falls from 460 Hz towards 60 Hz over about 0.15
            // s. On odd beats (the second and fourth of the bar) noise is added as a snare.
            out[first + i] += std::sin(2 * pi * (60 * t + 400 * t * std::exp(-t * 30) / 30)) * 0.5f * std::exp(-t * 25);
            if (b % 2 == 1)
                out[first + i] += noise.Next() * 0.2f * std::exp(-t * 30);
        }
        const size_t hat = static_cast<size_t>((at + beat / 2) * synthRate);
        for (size_t i = 0; i < static_cast<size_t>(0.04f * synthRate) && hat + i < out.size(); ++i)
            out[hat + i] += noise.Next() * 0.06f * std::exp(-static_cast<float>(i) / synthRate * 90);
    }
    _Normalise(out, MUSIC_PEAK);
    return out;
}

} // namespace braxGame
