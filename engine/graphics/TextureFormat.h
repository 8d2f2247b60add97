#pragma once
#include <cstdint>

// The texture file and the palette picture every content file embeds, as the content builder
// writes them and the readers take them.
namespace braxGame {

// Magic number of .braxTexture files. The body after the shared header is a 32-bit number nobody
// reads, then one picture block with raw indices.
const uint32_t TEXTURE_FILE_MAGIC = 0xFEE1DEADu;

// A picture block: palette count, 32-bit colours 0xAARRGGBB, width, height, then the indices.
const uint64_t PALETTE_COLOUR_BYTES = 4;
const uint64_t PALETTE_INDEX_BYTES = 2;

// How a picture block stores its indices: one 16-bit index per pixel, or runs of a 16-bit index
// and a 32-bit length (a length of 1 or less fills one pixel). The values are the byte a level's
// material writes for its second picture.
enum class PaletteIndices : int8_t { Raw = 1, RunLength = 2 };

} // namespace braxGame
