#pragma once
#include "tools/content/FontRaster.h"
#include "tools/content/SourceFile.h"

#include <map>
#include <string>
#include <vector>

namespace braxGame {

// 32-bit pixels 0xAARRGGBB, rows from the top, with the few drawing operations pictures use.
struct Canvas {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;

    Canvas() = default;
    Canvas(int w, int h, uint32_t colour = 0) : width(w), height(h), pixels(static_cast<size_t>(w) * h, colour) {}
    void Blend(int x, int y, uint32_t colour, float coverage = 1.0f);
    void Rect(float x, float y, float w, float h, uint32_t colour);
    void Ellipse(float cx, float cy, float rx, float ry, uint32_t colour);
    void Line(float x0, float y0, float x1, float y1, float thickness, uint32_t colour);
    void Text(const FontRaster& font, float x, float y, int scale, uint32_t colour, const std::string& text, bool centred);
};

// Every picture of the content, each painted from a short list of operations:
//   picture NAME WIDTH HEIGHT
//     export                      (also written as Media/NAME.braxTexture)
//     fill #rrggbb[aa] | gradient C1 C2 [horizontal] | radial INNER OUTER | noise AMOUNT SEED
//     bricks W H MORTAR | grid SIZE C | stripes WIDTH C | frame THICKNESS C
//     rect X Y W H C | circle CX CY R C | ellipse CX CY RX RY C | line X0 Y0 X1 Y1 WIDTH C
//     text X Y SCALE C "TEXT" [center] | paint OTHER | figure BODY SKIN LEGS HAIR
class PictureLibrary {
public:
    explicit PictureLibrary(const FontRaster& font) : font(font) {}

    bool Add(const SourceEntry& entry, ContentError& error);
    bool Has(const std::string& name) const { return entries.count(name) != 0; }
    // Paints (once) and returns the picture; a missing name fails at the line that asked for it.
    bool Get(const std::string& name, Picture& picture, ContentError& error, const std::string& file = std::string(),
             int line = 0);
    std::vector<std::string> Exports() const;

private:
    bool _Paint(const std::string& name, Canvas& canvas, ContentError& error, int depth);
    bool _Operation(const SourceEntry& entry, const SourceLine& line, Canvas& canvas, ContentError& error, int depth);

    const FontRaster& font;
    std::map<std::string, SourceEntry> entries;
    std::map<std::string, Canvas> painted;
};

// The sprite sheet of an actor: 4 x 4 cells. Columns 0 to 2 show the back, the side and the front;
// rows: standing, walking (two rows), firing; column 3 holds the dead and dying frames and, in
// its two lower cells, the eight faces (four moods, mouth shut above and open below).
void PaintFigureSheet(Canvas& canvas, uint32_t body, uint32_t skin, uint32_t legs, uint32_t hair);

} // namespace braxGame
