#pragma once
#include "tools/media/MediaFiles.h"

#include <array>
#include <string>

namespace braxGame {

// The game's glyphs, rasterised once from a TrueType font: one 16 x 16 coverage cell per
// character. The font texture and the text that pictures print are both made from them.
class FontRaster {
public:
    static const int cell = 16;
    using Glyph = std::array<uint8_t, cell * cell>;

    bool Load(const std::string& fontPath, int pixelSize, std::string& problem);
    const Glyph& GlyphOf(unsigned char c) const { return glyphs[c]; }
    // 256 x 256: character c in column c mod 16 and row c / 16 - 2 from the top, white on
    // transparent (codes 32 to 255; only ASCII has shapes).
    Picture Atlas() const;

private:
    std::array<Glyph, 256> glyphs{};
};

} // namespace braxGame
