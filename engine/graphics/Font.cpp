#include "engine/graphics/Font.h"

#include <algorithm>

namespace braxGame {

const VertexElement textVertexLayout[4] = {
    {0, POSITION, 3},
    {3, TEXCOORD0, 2},
    {5, COLOUR, 4},
    {9, END, 0},
};

namespace {

const float cellUV = 0.0625f; // one atlas cell: 1/16 of the texture

void _WriteGlyph(TextVertex* out, unsigned code, float x, float y, int cell, braxVector colour)
{
    const float u = static_cast<float>(code % 16) * cellUV;
    const float vTop = static_cast<float>(static_cast<int>(code / 16) - 2) * cellUV;
    const float vBottom = vTop + cellUV;
    const float size = static_cast<float>(cell);
    const float corners[4][4] = {
        {x, y, u, vBottom},
        {x + size, y, u + cellUV, vBottom},
        {x + size, y + size, u + cellUV, vTop},
        {x, y + size, u, vTop},
    };
    for (const auto& c : corners)
        *out++ = TextVertex{c[0], c[1], 0.1f, c[2], c[3], colour.x, colour.y, colour.z, colour.w};
}

// Control characters other than the newline (the CR of a CR LF text, a tab) have no cell: they
// would sample above the atlas.
bool _TakesRoom(unsigned code)
{
    return code >= 32 || code == '\n';
}

} // namespace

int BuildTextQuads(const std::string& text, float x, float y, float scale, braxVector colour, int alignment,
                   TextVertex* out)
{
    if (!out)
        return -1;
    const int cell = static_cast<int>(16.0f * scale);
    const int advance = static_cast<int>(10.0f * scale);
    const int n = std::min(static_cast<int>(text.size()), TEXT_MAX_CHARACTERS);

    // The width counts the characters that take room: every glyph, and each newline as one
    // (the width treats the text as one line); other control characters draw nothing and take none.
    int counted = 0;
    for (int i = 0; i < n; ++i)
        counted += _TakesRoom(static_cast<unsigned char>(text[static_cast<size_t>(i)])) ? 1 : 0;
    const int width = (counted - 1) * advance + cell;
    float penX = x; // TEXT_ALIGN_LEFT, and any value that is not an alignment
    if (alignment == TEXT_ALIGN_CENTRE)
        penX = x - static_cast<float>(width / 2);
    else if (alignment == TEXT_ALIGN_RIGHT)
        penX = x - static_cast<float>(width);
    float penY = y - static_cast<float>(cell);

    int written = 0;
    for (int i = 0; i < n; ++i) {
        // Bytes are unsigned, so codes 128 to 255 reach their own cells of the lower atlas rows.
        const unsigned code = static_cast<unsigned char>(text[static_cast<size_t>(i)]);
        if (code == '\n') {
            penX = x;
            penY -= static_cast<float>(cell);
            continue;
        }
        if (!_TakesRoom(code))
            continue;
        _WriteGlyph(out + written, code, penX, penY, cell, colour);
        written += 4;
        penX += static_cast<float>(advance);
    }
    return written;
}

} // namespace braxGame
