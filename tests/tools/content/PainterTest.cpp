#include "tools/content/Painter.h"

#include <gtest/gtest.h>

using namespace braxGame;

namespace {

int AlphaOf(uint32_t pixel) { return static_cast<int>(pixel >> 24); }

} // namespace

// The software renderer draws alpha above 15, the others from 26: soft edges painted over the
// transparent margin go to one side or the other, paint of one alpha all over keeps it (the
// picture library refuses it with its line).
TEST(Painter, SoftEdgesStayOutOfTheAlphaTheRenderersDisagreeOn)
{
    for (uint32_t colour : {0xFF8090A0u, 0x80FFD040u, 0x30FFFFFFu}) {
        SCOPED_TRACE(colour);
        Canvas canvas(64, 64);
        canvas.Ellipse(20.3f, 22.7f, 13.1f, 9.4f, colour);
        canvas.Line(3.2f, 60.1f, 61.7f, 35.3f, 2.6f, colour);
        canvas.Rect(40.25f, 3.6f, 17.3f, 11.45f, colour);
        int soft = 0;
        for (uint32_t pixel : canvas.pixels) {
            EXPECT_FALSE(AlphaOf(pixel) >= 16 && AlphaOf(pixel) <= 25) << AlphaOf(pixel);
            soft += AlphaOf(pixel) > 0 && AlphaOf(pixel) < AlphaOf(colour);
        }
        EXPECT_GT(soft, 20) << "the edges are still soft";
    }
    Canvas even(4, 4);
    even.Rect(0, 0, 4, 4, 0x10FFFFFFu);
    EXPECT_EQ(AlphaOf(even.pixels[5]), 16);
}

// Faces of a sprite sheet: the mouth's corners rise for a smile and sink for sorrow by a few
// pixels, so that each mood reads apart from the neutral face at the size it is drawn.
TEST(Painter, SmileAndSorrowBendTheMouthVisiblyAwayFromNeutral)
{
    Canvas sheet(256, 256);
    PaintFigureSheet(sheet, 0xFF6A4A8Au, 0xFFE0B898u, 0xFF3A3040u, 0xFFE8E8E8u);
    const int face = 32;
    // Mean row of the dark mouth pixels in one column of a face, below the eyes.
    auto mouthRow = [&](int x0, int y0, int column) {
        float sum = 0, weight = 0;
        for (int y = y0 + face * 9 / 16; y < y0 + face; ++y) {
            const uint32_t p = sheet.pixels[y * sheet.width + x0 + column];
            const int darkness = 255 - static_cast<int>(std::max({p >> 16 & 0xFF, p >> 8 & 0xFF, p & 0xFF}));
            if (darkness > 175) {
                sum += y * static_cast<float>(darkness);
                weight += darkness;
            }
        }
        EXPECT_GT(weight, 0) << "no mouth at column " << column;
        return weight > 0 ? sum / weight - y0 : 0;
    };
    // Moods 0 to 3 in the two columns and rows of the cell at (192, 128); mouth shut.
    auto lift = [&](int mood) {
        const int x0 = 192 + (mood % 2) * face, y0 = 128 + (mood / 2) * face;
        return mouthRow(x0, y0, face / 2) - mouthRow(x0, y0, face / 2 - 4);
    };
    EXPECT_NEAR(lift(0), 0.0f, 0.5f);
    EXPECT_GE(lift(1), 2.0f);
    EXPECT_LE(lift(3), -1.5f);
}
