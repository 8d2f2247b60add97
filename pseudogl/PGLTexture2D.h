/*
 * Declares the library's texture, which keeps level 0 apart from the three reduced levels that
 * BuildMipmaps allocates and fills.
 */
#pragma once
#include "pseudogl/PseudoGLTexture2D.h"

#include <memory>

// The library's texture. Made by PseudoGL::CreateTexture.
class PGLTexture2D : public PseudoGLTexture2D {
public:
    PGLTexture2D(int width, int height);

    void BuildMipmaps() override;
    uint32_t* GetPixels() override { return level0.get(); }
    uint32_t* GetMipLevel(int level) override;
    int GetBitsPerPixel() override { return bitsPerPixel; }
    int GetWidth() override { return width; }
    int GetHeight() override { return height; }
    int GetMipWidth(int level) override;
    int GetMipHeight(int level) override;

    static constexpr int MipLevelCount = 3;

private:
    std::unique_ptr<uint32_t[]> level0;
    // Entry k holds level k + 1 and stays null until BuildMipmaps first runs; later runs reuse it.
    std::unique_ptr<uint32_t[]> levels[MipLevelCount];
    int width;
    int height;
    // Stays 32: no member changes it.
    int bitsPerPixel = 32;
};
