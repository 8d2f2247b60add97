#pragma once
#include "engine/graphics/TextureFormat.h"

#include <cstdint>
#include <string>

namespace braxGame {

class BinaryReader;
class Graphics;
class Texture;

// Reads a .braxTexture file into a new texture; null (and a log line) when it can't.
Texture* LoadTexture(const std::string& path, Graphics* graphics, bool buildMipmaps);

// One palettized image body at the reader's position. A body whose sizes, palette count or
// palette indices don't fit the bytes present logs "Invalid Texture file: " with the quoted
// source name, marks the reader failed and gives null.
Texture* ReadPaletteTexture(Graphics* graphics, BinaryReader& in, bool buildMipmaps,
                            const std::string& source = std::string());

// The variant with a presence byte (none: one byte read, null). A null device reads past the
// image and returns null. Bad images are refused as above.
Texture* ReadEmbeddedTexture(Graphics* graphics, BinaryReader& in, const std::string& source = std::string());

// The picture pixels a file may still decode. A picture of more pixels than are left marks it
// exceeded, so that whoever refuses the file can say it was the budget.
struct PixelBudget {
    uint64_t left = 0;
    bool exceeded = false;
};

// A picture body without header or presence byte (palette count, palette, width, height, indices),
// as levels embed them. False, with the reader failed and nothing logged, when the picture doesn't
// fit its bytes or names a colour past its palette; texture is then null, and also when there is
// no device or the device could not make the texture (logged). With a budget, a picture of more
// pixels than are left is refused the same way before it is decoded, and one read takes its
// pixels from it.
bool ReadPalettePicture(Graphics* graphics, BinaryReader& in, PaletteIndices encoding, bool buildMipmaps,
                        Texture*& texture, const std::string& source, PixelBudget* budget = nullptr);

} // namespace braxGame
