#pragma once
#include <string>
#include <vector>

// Ogg Vorbis files made by the tests with libvorbisenc: a tone of the given length, and the
// reference decoding of any file (16-bit signed little-endian PCM, as the sounds decode it).
namespace OggFixture {

// Writes `frames` sample frames of a quiet tone; false when encoding failed.
bool Write(const std::string& path, int channels, int sampleRate, long frames);

// The whole file decoded; empty when it does not open as Ogg Vorbis.
std::vector<unsigned char> Decode(const std::string& path);

} // namespace OggFixture
