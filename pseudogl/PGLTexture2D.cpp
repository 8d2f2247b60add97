#include "pseudogl/PGLTexture2D.h"

#include <algorithm>

PGLTexture2D::PGLTexture2D(int width_, int height_)
    : level0(new uint32_t[std::max<size_t>(static_cast<size_t>(std::max(width_, 0)) * std::max(height_, 0), 1)]()),
      width(width_), height(height_)
{
    // An empty texture still holds one (black) texel, so that sampling it stays in bounds.
}

int PGLTexture2D::GetMipWidth(int level)
{
    // Small textures keep 1 x 1 levels instead of empty ones, so a chosen level always has texels.
    return std::max(width >> (level + 1), 1);
}

int PGLTexture2D::GetMipHeight(int level)
{
    return std::max(height >> (level + 1), 1);
}

uint32_t* PGLTexture2D::GetMipLevel(int level)
{
    if (level < 0 || level >= MipLevelCount)
        return nullptr;
    return levels[level].get();
}

void PGLTexture2D::BuildMipmaps()
{
    if (width <= 0 || height <= 0)
        return;
    const uint32_t* source = level0.get();
    int sourceWidth = width;
    int sourceHeight = height;
    for (int level = 0; level < MipLevelCount; ++level) {
        const int w = GetMipWidth(level);
        const int h = GetMipHeight(level);
        if (!levels[level])
            levels[level].reset(new uint32_t[static_cast<size_t>(w) * h]);
        uint32_t* target = levels[level].get();
        for (int y = 0; y < h; ++y) {
            // A source one texel wide or high repeats its edge instead of reading past it.
            const uint32_t* row0 = source + static_cast<size_t>(std::min(2 * y, sourceHeight - 1)) * sourceWidth;
            const uint32_t* row1 = source + static_cast<size_t>(std::min(2 * y + 1, sourceHeight - 1)) * sourceWidth;
            for (int x = 0; x < w; ++x) {
                const int x0 = std::min(2 * x, sourceWidth - 1);
                const int x1 = std::min(2 * x + 1, sourceWidth - 1);
                const uint32_t s00 = row0[x0], s10 = row0[x1], s01 = row1[x0], s11 = row1[x1];
                uint32_t out = 0;
                for (int k = 0; k < 32; k += 8) {
                    const uint32_t sum = ((s00 >> k) & 0xFF) + ((s10 >> k) & 0xFF) + ((s01 >> k) & 0xFF) +
                                         ((s11 >> k) & 0xFF);
                    out |= (sum >> 2) << k;
                }
                target[static_cast<size_t>(y) * w + x] = out;
            }
        }
        source = target;
        sourceWidth = w;
        sourceHeight = h;
    }
}
