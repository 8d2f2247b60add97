#include "engine/graphics/Font.h"

#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <string>
#include <vector>

using namespace braxGame;

namespace {

const braxVector red(1.0f, 0.0f, 0.0f, 0.5f);

std::vector<TextVertex> Layout(const std::string& text, float x, float y, int alignment, float scale = 1.0f,
                               int* count = nullptr)
{
    std::vector<TextVertex> out(TEXT_MAX_VERTICES);
    const int n = BuildTextQuads(text, x, y, scale, red, alignment, out.data());
    if (count)
        *count = n;
    out.resize(n > 0 ? static_cast<size_t>(n) : 0);
    return out;
}

} // namespace

TEST(BuildTextQuads, OneLetterGivesItsCellAsAQuadBelowTheTopEdge)
{
    const auto v = Layout("A", 100, 200, 0);
    ASSERT_EQ(v.size(), 4u);
    // Corners 1 to 4: bottom left, bottom right, top right, top left (y grows upward).
    const float expected[4][4] = {
        {100, 184, 0.0625f, 0.1875f}, {116, 184, 0.125f, 0.1875f}, {116, 200, 0.125f, 0.125f}, {100, 200, 0.0625f, 0.125f}};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_FLOAT_EQ(v[i].x, expected[i][0]);
        EXPECT_FLOAT_EQ(v[i].y, expected[i][1]);
        EXPECT_FLOAT_EQ(v[i].z, 0.1f);
        EXPECT_FLOAT_EQ(v[i].u, expected[i][2]);
        EXPECT_FLOAT_EQ(v[i].v, expected[i][3]);
        EXPECT_EQ(v[i].r, 1.0f);
        EXPECT_EQ(v[i].g, 0.0f);
        EXPECT_EQ(v[i].b, 0.0f);
        EXPECT_EQ(v[i].a, 0.5f);
    }
}

TEST(BuildTextQuads, AlignmentAndScaleSetThePenStart)
{
    struct Case {
        const char* text;
        int alignment;
        float scale;
        float firstX, firstBottomY, secondX;
    };
    const Case cases[] = {
        {"AB", 0, 1.0f, 100, 184, 110},  // left
        {"AB", 1, 1.0f, 87, 184, 97},    // centred: w = 26, half 13
        {"AB", 2, 1.0f, 74, 184, 84},    // right-aligned
        {"ABC", 1, 1.0f, 82, 184, 92},   // w = 36
        {"AB", 7, 1.0f, 100, 184, 110},  // any value but centred or right-aligned: left
        {"AB", 3, 1.0f, 100, 184, 110},
        {"AB", -1, 1.0f, 100, 184, 110},
        {"AB", INT_MIN, 1.0f, 100, 184, 110},
        {"AB", 0, 2.0f, 100, 168, 120},  // cell 32, advance 20
        {"AB", 1, 1.5f, 81, 176, 96},    // cell 24, advance 15, w = 39, half 19
        {"A\rB", 1, 1.0f, 87, 184, 97},  // a CR or tab draws nothing and takes no width
        {"A\tB", 2, 1.0f, 74, 184, 84},
        {"\rAB\x7f", 1, 1.0f, 82, 184, 92}, // 127 has a cell and counts: w = 36
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " alignment " + std::to_string(c.alignment));
        const auto v = Layout(c.text, 100, 200, c.alignment, c.scale);
        ASSERT_GE(v.size(), 8u);
        EXPECT_FLOAT_EQ(v[0].x, c.firstX);
        EXPECT_FLOAT_EQ(v[0].y, c.firstBottomY);
        EXPECT_FLOAT_EQ(v[4].x, c.secondX);
    }
}

TEST(BuildTextQuads, NewlineStartsALineOneCellLowerAtTheUnalignedX)
{
    int count = 0;
    const auto v = Layout("A\nB", 100, 200, 1, 1.0f, &count);
    EXPECT_EQ(count, 8);
    // Centred over all three characters: w = 36, so the first line starts at 82.
    EXPECT_FLOAT_EQ(v[0].x, 82);
    EXPECT_FLOAT_EQ(v[0].y, 184);
    EXPECT_FLOAT_EQ(v[4].x, 100);
    EXPECT_FLOAT_EQ(v[4].y, 168);
    EXPECT_FLOAT_EQ(v[4].u, 2 * 0.0625f); // B is code 66: column 2
}

TEST(BuildTextQuads, ControlCharactersDrawNothingAndTakeNoRoom)
{
    int count = 0;
    const auto v = Layout("A\r\nB\tC", 100, 200, 0, 1.0f, &count);
    ASSERT_EQ(count, 12);
    EXPECT_FLOAT_EQ(v[4].x, 100); // B at the line start: the CR added nothing
    EXPECT_FLOAT_EQ(v[4].y, 168);
    EXPECT_FLOAT_EQ(v[8].x, 110); // C right after B: the tab added nothing
    for (const TextVertex& vertex : v)
        EXPECT_GE(vertex.v, 0.0f);
}

TEST(BuildTextQuads, HighCodesUseTheirOwnCellsInsideTheAtlas)
{
    for (int code = 128; code < 256; ++code) {
        SCOPED_TRACE(code);
        const auto v = Layout(std::string(1, static_cast<char>(code)), 0, 100, 0);
        ASSERT_EQ(v.size(), 4u);
        EXPECT_FLOAT_EQ(v[0].u, (code % 16) * 0.0625f);
        EXPECT_FLOAT_EQ(v[3].v, (code / 16 - 2) * 0.0625f);
        for (const TextVertex& vertex : v) {
            EXPECT_GE(vertex.u, 0.0f);
            EXPECT_LE(vertex.u, 1.0f);
            EXPECT_GE(vertex.v, 0.0f);
            EXPECT_LE(vertex.v, 0.875f); // rows 14 and 15 hold no codes
        }
    }
}

TEST(BuildTextQuads, LengthLimitsEmptyTextAndNullOutput)
{
    int count = 0;
    Layout(std::string(300, 'x'), 0, 0, 0, 1.0f, &count);
    EXPECT_EQ(count, 1020);
    Layout(std::string(255, 'x'), 0, 0, 0, 1.0f, &count);
    EXPECT_EQ(count, 1020);
    Layout("", 0, 0, 1, 1.0f, &count);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(BuildTextQuads("A", 0, 0, 1.0f, red, 0, nullptr), -1);
}

TEST(TextVertexLayout, DescribesTheThirtySixByteVertex)
{
    EXPECT_EQ(sizeof(TextVertex), 36u);
    const int expected[4][3] = {{0, POSITION, 3}, {3, TEXCOORD0, 2}, {5, COLOUR, 4}, {9, END, 0}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(textVertexLayout[i].offset, expected[i][0]);
        EXPECT_EQ(textVertexLayout[i].type, expected[i][1]);
        EXPECT_EQ(textVertexLayout[i].components, expected[i][2]);
    }
}

namespace {

struct Atlas {
    unsigned int* texels = nullptr;
    int width = 0, height = 0;
    Atlas() { ok = CreateDefaultFontTexture(&texels, &width, &height); }
    ~Atlas() { delete[] texels; }
    bool ok;
    unsigned int At(int x, int y) const { return texels[y * width + x]; }
    // The cell of a code as a string of '#' and '.', rows from the top.
    std::string Cell(int code) const
    {
        std::string s;
        const int x0 = (code % 16) * 16, y0 = (code / 16 - 2) * 16;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                s += At(x0 + x, y0 + y) ? '#' : '.';
        return s;
    }
};

} // namespace

TEST(DefaultFont, IsAWhiteOnTransparentAtlasOfDistinctGlyphs)
{
    Atlas atlas;
    ASSERT_TRUE(atlas.ok);
    ASSERT_EQ(atlas.width, 256);
    ASSERT_EQ(atlas.height, 256);
    for (int i = 0; i < 256 * 256; ++i)
        ASSERT_TRUE(atlas.texels[i] == 0 || atlas.texels[i] == 0xFFFFFFFFu) << i;

    EXPECT_EQ(atlas.Cell(' '), std::string(256, '.'));
    std::set<std::string> glyphs;
    for (int code = 33; code < 127; ++code) {
        const std::string cell = atlas.Cell(code);
        EXPECT_NE(cell.find('#'), std::string::npos) << "code " << code << " has no ink";
        EXPECT_TRUE(glyphs.insert(cell).second) << "code " << code << " looks like another glyph";
        // Ink stays left of the text advance (10 pixels), with a blank column before the next glyph.
        for (int y = 0; y < 16; ++y)
            for (int x = 9; x < 16; ++x)
                EXPECT_EQ(cell[static_cast<size_t>(y * 16 + x)], '.') << "code " << code;
    }
    // Codes above the printable range show a box; the two rows past code 255 stay empty.
    EXPECT_NE(atlas.Cell(200).find('#'), std::string::npos);
    for (int y = 224; y < 256; ++y)
        for (int x = 0; x < 256; ++x)
            ASSERT_EQ(atlas.At(x, y), 0u);
}

TEST(DefaultFont, GlyphsStandUprightInTexelRowOrder)
{
    Atlas atlas;
    ASSERT_TRUE(atlas.ok);
    // 'T': a bar across the top rows, a stem below it. Texel row 0 is the top of the picture.
    const std::string t = atlas.Cell('T');
    EXPECT_EQ(t.substr(1 * 16, 16), "#########.......");
    EXPECT_EQ(t.substr(13 * 16, 16), "....#...........");
    // '_' sits on the bottom dot row.
    const std::string underscore = atlas.Cell('_');
    EXPECT_EQ(underscore.substr(14 * 16, 16), "#########.......");
    EXPECT_EQ(underscore.substr(1 * 16, 16), std::string(16, '.'));
}
