#pragma once
#include "tools/content/SourceFile.h"

#include <vector>

namespace braxGame {

const int synthRate = 22050;

// Sound effects from a few layered voices:
//   sound NAME
//     length SECONDS
//     tone sine|square|saw|triangle FROM_HZ TO_HZ AMPLITUDE [START [DURATION]]
//     noise AMPLITUDE SMOOTHING [START [DURATION]]   (smoothing 0: hiss, near 1: rumble)
//     attack SECONDS
//     decay PER_SECOND
bool SynthesiseSound(const SourceEntry& entry, std::vector<float>& samples, ContentError& error);

// Short music loops, generated from a handful of choices:
//   music NAME                 or   tracks PREFIX FIRST LAST   (PREFIX01 .. with seeds FIRST..LAST)
//     tempo BPM  root MIDI_NOTE  scale major|minor  bars N  seed N  drums 0|1
struct MusicStyle {
    float tempo = 110;
    int root = 45;
    bool minor = true;
    int bars = 4;
    int seed = 1;
    bool drums = true;
};
bool ReadMusicStyle(const SourceEntry& entry, MusicStyle& style, ContentError& error);
std::vector<float> SynthesiseMusic(const MusicStyle& style);

} // namespace braxGame
