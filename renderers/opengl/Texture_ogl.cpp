/*
 * Implements a 2D RGBA8 texture whose callers exchange texels as 0xAARRGGBB words while OpenGL
 * holds them as R, G, B, A bytes; SwapRedBlue converts them each time they cross. The constructor
 * either uploads initial texels or, for a render target, builds a framebuffer with the texture as
 * colour and a renderbuffer as depth. Lock reads level 0 into a CPU copy and returns it, and
 * Unlock writes that copy back, optionally with mipmaps, then frees it, so each Lock must be
 * matched by one Unlock. Width and height are reread from the driver each time the storage may
 * have changed.
 */
#include "renderers/opengl/Texture_ogl.h"

#include "engine/Log.h"
#include "renderers/opengl/OglApi.h"

#include <cstring>

namespace braxGame {

void SwapRedBlue(unsigned char* texels, size_t count)
{
    // In memory a little-endian 0xAARRGGBB word is B, G, R, A; OpenGL wants R, G, B, A.
    for (size_t i = 0; i < count; ++i) {
        // For example, the word 0xFF112233 sits in memory as 33 22 11 FF and leaves as 11 22 33
        // FF, which OpenGL reads as red 0x11, green 0x22, blue 0x33; the swap is its own inverse,
        // so the same call converts both ways.
        unsigned char* t = texels + 4 * i;
        const unsigned char first = t[0];
        t[0] = t[2];
        t[2] = first;
    }
}

Texture_ogl::Texture_ogl(int type, int width_, int height_, const void* texels, bool renderTarget)
{
    textureType = type;
    width = width_;
    height = height_;
    ogl.glGenTextures(1, &textureObject);
    CheckGLError("braxGraphics::CreateTexture() -> glGenTextures()");
    ogl.glBindTexture(gl::TEXTURE_2D, textureObject);
    CheckGLError("braxGraphics::CreateTexture() -> glBindTexture()");
    ogl.glTexParameteri(gl::TEXTURE_2D, gl::TEXTURE_MAG_FILTER, gl::NEAREST);
    ogl.glTexParameteri(gl::TEXTURE_2D, gl::TEXTURE_MIN_FILTER, gl::NEAREST_MIPMAP_NEAREST);

    // A size of 0 or less, or beyond what the driver takes, stores nothing (and so reads back as
    // 0 x 0 below) instead of filling a temporary the driver would refuse anyway.
    GLint largest = 0;
    ogl.glGetIntegerv(gl::MAX_TEXTURE_SIZE, &largest);
    const bool sized = width > 0 && height > 0 && width <= largest && height <= largest;
    if (!sized && !renderTarget)
        Log("braxGraphics::CreateTexture() : (OpenGL Warning) Invalid texture size!");
    // count is the number of texels: 64 by 32 gives 2048 texels, which is an 8192-byte upload.
    const size_t count = sized ? static_cast<size_t>(width) * static_cast<size_t>(height) : 0;
    if (renderTarget) {
        ogl.glGenFramebuffers(1, &framebufferObject);
        ogl.glBindFramebuffer(gl::FRAMEBUFFER, framebufferObject);
        // A null pointer gives the render target storage with no contents; it gets its contents by
        // drawing into the framebuffer.
        ogl.glTexImage2D(gl::TEXTURE_2D, 0, gl::RGBA8, width, height, 0, gl::RGBA, gl::UNSIGNED_BYTE, nullptr);
        ogl.glGenRenderbuffers(1, &depthRenderbuffer);
        ogl.glBindRenderbuffer(gl::RENDERBUFFER, depthRenderbuffer);
        ogl.glRenderbufferStorage(gl::RENDERBUFFER, gl::DEPTH_COMPONENT, width, height);
        ogl.glFramebufferRenderbuffer(gl::FRAMEBUFFER, gl::DEPTH_ATTACHMENT, gl::RENDERBUFFER, depthRenderbuffer);
        ogl.glFramebufferTexture2D(gl::FRAMEBUFFER, gl::COLOR_ATTACHMENT0, gl::TEXTURE_2D, textureObject, 0);
        if (!CheckFramebufferStatus())
            Log("Texture::Texture() : (OpenGL Warning) Invalid framebuffer complete status.");
        ogl.glBindFramebuffer(gl::FRAMEBUFFER, 0);
    } else if (sized) {
        // Without texels, every byte of the upload is 0xF5; with texels, the caller's block must
        // hold count times 4 bytes, since that many are copied.
        std::vector<unsigned char> bytes(count * 4, 0xF5);
        if (texels) {
            std::memcpy(bytes.data(), texels, bytes.size());
            SwapRedBlue(bytes.data(), count);
        }
        ogl.glTexImage2D(gl::TEXTURE_2D, 0, gl::RGBA8, width, height, 0, gl::RGBA, gl::UNSIGNED_BYTE, bytes.data());
        CheckGLError("braxGraphics::CreateTexture() -> glTexImage2D()");
    }
    // Reading the size back makes a refused upload show as 0 x 0 instead of the requested size.
    _ReadLevelSize();
    ogl.glBindTexture(gl::TEXTURE_2D, 0);
}

Texture_ogl::~Texture_ogl()
{
    if (lockHeld)
        Log("Texture::~Texture() : (OpenGL Warning) Temp texture data still active, mismatched Lock/Unlock?");
    ogl.glDeleteTextures(1, &textureObject);
    if (depthRenderbuffer)
        ogl.glDeleteRenderbuffers(1, &depthRenderbuffer);
    if (framebufferObject)
        ogl.glDeleteFramebuffers(1, &framebufferObject);
}

void Texture_ogl::_ReadLevelSize()
{
    GLint levelWidth = 0;
    GLint levelHeight = 0;
    ogl.glGetTexLevelParameteriv(gl::TEXTURE_2D, 0, gl::TEXTURE_WIDTH, &levelWidth);
    ogl.glGetTexLevelParameteriv(gl::TEXTURE_2D, 0, gl::TEXTURE_HEIGHT, &levelHeight);
    width = levelWidth > 0 ? levelWidth : 0;
    height = levelHeight > 0 ? levelHeight : 0;
}

void* Texture_ogl::Lock()
{
    // A second Lock without an Unlock discards the earlier copy and its pointer.
    lockCopy.clear();
    lockHeld = false;
    ogl.glBindTexture(gl::TEXTURE_2D, textureObject);
    CheckGLError("Texture::Lock() : (OpenGL Warning) glBindTexture()");
    // The block is sized by what the driver holds now, since that is what it copies into it
    // (mipmap building may have rescaled level 0 since the texture was made).
    _ReadLevelSize();
    if (width == 0 || height == 0) {
        ogl.glBindTexture(gl::TEXTURE_2D, 0);
        return nullptr;
    }
    const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
    // bytesPerTexel is 4, so a 3 x 2 level needs a 24-byte block.
    lockCopy.assign(count * static_cast<size_t>(bytesPerTexel), 0);
    ogl.glGetTexImage(gl::TEXTURE_2D, 0, gl::RGBA, gl::UNSIGNED_BYTE, lockCopy.data());
    CheckGLError("Texture::Lock() : (OpenGL Warning) glGetTexImage()");
    ogl.glBindTexture(gl::TEXTURE_2D, 0);
    SwapRedBlue(lockCopy.data(), count);
    lockHeld = true;
    // The pointer stays valid until Unlock or the next Lock, either of which clears the copy.
    return lockCopy.data();
}

bool Texture_ogl::Unlock(bool buildMipmaps)
{
    if (!lockHeld)
        return false;
    // Undoes Lock's swap, so the bytes are back in OpenGL's R, G, B, A order before the upload.
    SwapRedBlue(lockCopy.data(), static_cast<size_t>(width) * static_cast<size_t>(height));
    ogl.glBindTexture(gl::TEXTURE_2D, textureObject);
    CheckGLError("Texture::Unlock() : (OpenGL Warning) ");
    if (buildMipmaps) {
        // gluBuild2DMipmaps builds and uploads every mipmap level from the copy.
        ogl.gluBuild2DMipmaps(gl::TEXTURE_2D, gl::RGBA8, width, height, gl::RGBA, gl::UNSIGNED_BYTE, lockCopy.data());
        mipmapped = true;
    } else {
        ogl.glTexImage2D(gl::TEXTURE_2D, 0, gl::RGBA8, width, height, 0, gl::RGBA, gl::UNSIGNED_BYTE,
                         lockCopy.data());
        mipmapped = false;
    }
    CheckGLError("Texture::Unlock() : (OpenGL Warning) ");
    // GLU scales a size that is not a power of two: keep reporting the real level-0 size.
    _ReadLevelSize();
    ogl.glBindTexture(gl::TEXTURE_2D, 0);
    lockCopy.clear();
    lockCopy.shrink_to_fit();
    lockHeld = false;
    return true;
}

int Texture_ogl::GetWidth()
{
    return width;
}

int Texture_ogl::GetHeight()
{
    return height;
}

bool Texture_ogl::IsRenderTarget()
{
    // Only the render-target path creates a framebuffer, so a nonzero name marks a render target.
    return framebufferObject != 0;
}

int Texture_ogl::GetType()
{
    return 0;
}

bool CheckFramebufferStatus()
{
    // Checks whichever framebuffer is bound to GL_FRAMEBUFFER, so the caller must bind it first,
    // as the constructor does.
    const GLenum status = ogl.glCheckFramebufferStatus(gl::FRAMEBUFFER);
    switch (status) {
    case gl::FRAMEBUFFER_COMPLETE:
        return true;
    case gl::FRAMEBUFFER_INCOMPLETE_ATTACHMENT:
        Log("CheckFramebufferStatus(): Framebuffer incomplete, incomplete attachment.");
        break;
    case gl::FRAMEBUFFER_INCOMPLETE_MISSING_ATTACHMENT:
        Log("CheckFramebufferStatus(): Framebuffer incomplete, missing attachment.");
        break;
    case gl::FRAMEBUFFER_INCOMPLETE_DIMENSIONS:
        Log("CheckFramebufferStatus(): Framebuffer incomplete, attached images must have same dimensions.");
        break;
    case gl::FRAMEBUFFER_INCOMPLETE_FORMATS:
        Log("CheckFramebufferStatus(): Framebuffer incomplete, attached images must have same format.");
        break;
    case gl::FRAMEBUFFER_INCOMPLETE_DRAW_BUFFER:
        Log("CheckFramebufferStatus(): Framebuffer incomplete, missing draw buffer.");
        break;
    case gl::FRAMEBUFFER_INCOMPLETE_READ_BUFFER:
        Log("CheckFramebufferStatus(): Framebuffer incomplete, missing read buffer.");
        break;
    case gl::FRAMEBUFFER_UNSUPPORTED:
        Log("CheckFramebufferStatus(): Unsupported framebuffer format.");
        break;
    // A status not listed here, including 0 from a failed query, returns false without a log line.
    default:
        break;
    }
    return false;
}

} // namespace braxGame
