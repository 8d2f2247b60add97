#pragma once
#include <cstdint>

// A software texture: 32-bit texels 0xAARRGGBB row after row, plus three smaller levels once
// BuildMipmaps has run. Level L (1 to 3) is (width >> L) x (height >> L), never below 1 x 1.
class PseudoGLTexture2D {
public:
    virtual ~PseudoGLTexture2D() = default;
    // Builds levels 1 to 3 from level 0 by 2 x 2 box averages.
    virtual void BuildMipmaps() = 0;
    // Level 0 texels, writable; writing them does not update the levels.
    virtual uint32_t* GetPixels() = 0;
    // Texels of level + 1 (0 = the half-size level); null until BuildMipmaps ran.
    virtual uint32_t* GetMipLevel(int level) = 0;
    virtual int GetBitsPerPixel() = 0;
    virtual int GetWidth() = 0;
    virtual int GetHeight() = 0;
    virtual int GetMipWidth(int level) = 0;  // of level + 1
    virtual int GetMipHeight(int level) = 0; // of level + 1
};
