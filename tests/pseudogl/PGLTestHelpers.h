#pragma once
#include "pseudogl/PGLRender.h"

#include <cstdint>
#include <vector>

// Vertices given in pixels of a w x h renderer (x right, y down, z the normalised depth),
// turned into the normalised coordinates the rasterizer maps back: sx = x hw + hw.
struct PixelVertices {
    int width, height;
    std::vector<float> positions; // x, y, z, w per vertex
    std::vector<float> colours;   // r, g, b, a
    std::vector<float> texCoords; // u, v

    PixelVertices(int w, int h) : width(w), height(h) {}

    void Add(float px, float py, float z = 0.5f, float u = 0, float v = 0, uint32_t colour = 0xFFFFFFFFu)
    {
        const float hw = static_cast<float>(width / 2), hh = static_cast<float>(height / 2);
        positions.insert(positions.end(), {(px - hw) / hw, (py - hh) / hh, z, 1.0f});
        colours.insert(colours.end(), {((colour >> 16) & 0xFF) / 255.0f, ((colour >> 8) & 0xFF) / 255.0f,
                                       (colour & 0xFF) / 255.0f, (colour >> 24) / 255.0f});
        texCoords.insert(texCoords.end(), {u, v});
    }

    void Bind(PseudoGL& gl) const
    {
        gl.SetArray(PGL_POSITION_ARRAY, positions.data(), 16, 4);
        gl.SetArray(PGL_COLOUR_ARRAY, colours.data(), 16, 4);
        gl.SetArray(PGL_TEXCOORD0_ARRAY, texCoords.data(), 8, 2);
    }
};

inline uint32_t PixelAt(PseudoGL& gl, int x, int y)
{
    return gl.GetColourBuffer()[y * gl.GetPitch() + x];
}

// Number of pixels of a row that differ from the clear colour 0.
inline int CoveredInRow(PseudoGL& gl, int y)
{
    int covered = 0;
    for (int x = 0; x < gl.GetWidth(); ++x)
        covered += PixelAt(gl, x, y) != 0;
    return covered;
}

inline int CoveredPixels(PseudoGL& gl)
{
    int covered = 0;
    for (int y = 0; y < gl.GetHeight(); ++y)
        covered += CoveredInRow(gl, y);
    return covered;
}
