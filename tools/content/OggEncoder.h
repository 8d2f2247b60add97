#pragma once
#include <cstdint>
#include <vector>

namespace braxGame {

// Encodes mono samples (-1 to 1) as an Ogg Vorbis file held in memory, which decodes to no
// louder a peak than the samples have (within a few attempts); false when the encoder refuses
// the set-up.
bool EncodeOggVorbis(const std::vector<float>& samples, int rate, float quality, std::vector<uint8_t>& out);

// The loudest sample an encoded file decodes to (full scale 1); 0 when it does not decode.
float DecodedPeak(const std::vector<uint8_t>& bytes);

} // namespace braxGame
