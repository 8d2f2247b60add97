/*
 * Rasterises the printable ASCII glyphs of a font with FreeType into 16 x 16 coverage cells, then
 * packs every cell into one 256 x 256 white-on-transparent picture. Load fills the cells that
 * Atlas and GlyphOf read. Cells it never writes stay zero, so before Load the atlas is fully
 * transparent.
 */
#include "tools/content/FontRaster.h"

#include <ft2build.h>
#include FT_FREETYPE_H

namespace braxGame {

bool FontRaster::Load(const std::string& fontPath, int pixelSize, std::string& problem)
{
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0) {
        problem = "FreeType does not start";
        return false;
    }
    FT_Face face = nullptr;
    if (FT_New_Face(library, fontPath.c_str(), 0, &face) != 0) {
        // The library is released here and after the loop, so no FreeType object outlives Load.
        FT_Done_FreeType(library);
        problem = "cannot open the font " + fontPath;
        return false;
    }
    FT_Set_Pixel_Sizes(face, 0, pixelSize);
    // Baseline so that capitals and descenders both fit the cell.
    const int baseline = (cell * 3) / 4 + 1;
    for (int c = 33; c < 127; ++c) {
        // A character that fails to load keeps a blank cell; code 32 is never rendered and stays
        // blank.
        if (FT_Load_Char(face, c, FT_LOAD_RENDER) != 0)
            continue;
        const FT_GlyphSlot slot = face->glyph;
        const FT_Bitmap& bitmap = slot->bitmap;
        // advance.x is in 26.6 fixed point, so shifting by 6 gives whole pixels.
        const int advance = static_cast<int>(slot->advance.x >> 6);
        const int left = (10 - advance) / 2 + slot->bitmap_left + 1;
        const int top = baseline - slot->bitmap_top;
        for (unsigned row = 0; row < bitmap.rows; ++row)
            for (unsigned col = 0; col < bitmap.width; ++col) {
                const int x = left + static_cast<int>(col), y = top + static_cast<int>(row);
                // Pixels that fall outside the cell are dropped.
                if (x < 0 || y < 0 || x >= cell || y >= cell)
                    continue;
                glyphs[c][y * cell + x] = bitmap.buffer[row * bitmap.pitch + col];
            }
    }
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    return true;
}

Picture FontRaster::Atlas() const
{
    const int size = 256;
    std::vector<uint32_t> pixels(size * size, 0x00FFFFFFu);
    for (int c = 32; c < 256; ++c) {
        // Code 32 lands in row 0 and 255 in row 13, so the last two rows of cells stay
        // transparent.
        const int x0 = (c % 16) * cell, y0 = (c / 16 - 2) * cell;
        for (int y = 0; y < cell; ++y)
            for (int x = 0; x < cell; ++x)
                pixels[(y0 + y) * size + x0 + x] = static_cast<uint32_t>(glyphs[c][y * cell + x]) << 24 | 0xFFFFFFu;
    }
    Picture atlas;
    Picture::FromPixels(pixels, size, size, atlas);
    return atlas;
}

} // namespace braxGame
