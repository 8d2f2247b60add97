#pragma once
#include "engine/graphics/Graphics.h"

#include <vector>

namespace braxGame {

// A 2D RGBA8 texture read and written through a CPU copy of level 0; a render target also owns
// a framebuffer object and a depth renderbuffer.
class Texture_ogl : public Texture {
public:
    Texture_ogl(int type, int width, int height, const void* texels, bool renderTarget);
    ~Texture_ogl() override;

    void* Lock() override;
    bool Unlock(bool buildMipmaps) override;
    int GetWidth() override;
    int GetHeight() override;
    bool IsRenderTarget() override;
    int GetType() override;

    unsigned int GetName() const { return textureObject; }
    unsigned int GetFramebuffer() const { return framebufferObject; }
    bool IsMipmapped() const { return mipmapped; }

private:
    // Width and height become what the driver holds at level 0 (0 x 0 when nothing was stored).
    void _ReadLevelSize();

    unsigned int textureObject = 0;
    unsigned int depthRenderbuffer = 0;
    unsigned int framebufferObject = 0;
    bool mipmapped = false;
    int width = 0;
    int height = 0;
    int bytesPerTexel = 4;
    std::vector<unsigned char> lockCopy; // empty when not locked
    bool lockHeld = false;
    int textureType = 0;
};

// Swaps the first and third byte of each 4-byte texel: 0xAARRGGBB words <-> R, G, B, A bytes.
void SwapRedBlue(unsigned char* texels, size_t count);

// True when the bound framebuffer is complete; logs what is wrong otherwise.
bool CheckFramebufferStatus();

} // namespace braxGame
