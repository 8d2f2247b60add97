/*
 * Creates an off-screen OSMesa context that draws into a BGRA frame owned by this object. It then
 * points the shared ogl entry-point table at that context's functions, looked up by name. Local
 * functions stand in for GLU's mipmap build and error string. SwapBuffers only waits for drawing
 * to finish, and the destructor empties the table. ReadOsMesaPicture copies the current context's
 * colour buffer with its rows turned top-first.
 */
#include "bench/OglContext_osmesa.h"

#include "engine/Log.h"
#include "renderers/opengl/OglApi.h"

#include <GL/osmesa.h>

#include <algorithm>
#include <cstddef>

namespace braxGame {

namespace {

void* _GetProcAddress(const char* name)
{
    return reinterpret_cast<void*>(OSMesaGetProcAddress(name));
}

// Casts the looked-up address to the slot's own function-pointer type, so one template fills every
// entry point.
template <class Entry> void _Fill(Entry& entry, const char* name)
{
    entry = reinterpret_cast<Entry>(_GetProcAddress(name));
}

// Kept outside the table and checked before each call, since they stay null until a context is
// made.
void (*generateMipmap)(GLenum target) = nullptr;
void (*finish)() = nullptr;

// GLU's own build calls whichever OpenGL library the process linked, not this context's: level 0
// goes up as given and the driver makes the chain below it.
GLint _Build2DMipmaps(GLenum target, GLint internalFormat, GLsizei width, GLsizei height, GLenum format, GLenum type,
                      const void* data)
{
    ogl.glTexImage2D(target, 0, internalFormat, width, height, 0, format, type, data);
    if (generateMipmap)
        generateMipmap(target);
    // Reports success (0) whether or not the driver built the chain.
    return 0;
}

const GLubyte* _ErrorString(GLenum)
{
    // One fixed text for every error code.
    return reinterpret_cast<const GLubyte*>("OpenGL error");
}

void _FillCoreEntryPoints()
{
    _Fill(ogl.glClear, "glClear");
    _Fill(ogl.glClearColor, "glClearColor");
    _Fill(ogl.glEnable, "glEnable");
    _Fill(ogl.glDisable, "glDisable");
    _Fill(ogl.glCullFace, "glCullFace");
    _Fill(ogl.glDepthFunc, "glDepthFunc");
    _Fill(ogl.glDrawArrays, "glDrawArrays");
    _Fill(ogl.glDrawElements, "glDrawElements");
    _Fill(ogl.glGetError, "glGetError");
    _Fill(ogl.glGetString, "glGetString");
    _Fill(ogl.glGetFloatv, "glGetFloatv");
    _Fill(ogl.glGetIntegerv, "glGetIntegerv");
    _Fill(ogl.glGenTextures, "glGenTextures");
    _Fill(ogl.glDeleteTextures, "glDeleteTextures");
    _Fill(ogl.glBindTexture, "glBindTexture");
    _Fill(ogl.glTexParameteri, "glTexParameteri");
    _Fill(ogl.glTexParameterf, "glTexParameterf");
    _Fill(ogl.glTexImage2D, "glTexImage2D");
    _Fill(ogl.glGetTexImage, "glGetTexImage");
    _Fill(ogl.glGetTexLevelParameteriv, "glGetTexLevelParameteriv");
    _Fill(ogl.glDisableClientState, "glDisableClientState");
    _Fill(generateMipmap, "glGenerateMipmap");
    _Fill(finish, "glFinish");
    ogl.gluBuild2DMipmaps = _Build2DMipmaps;
    ogl.gluErrorString = _ErrorString;
    ogl.getProcAddress = _GetProcAddress;
}

} // namespace

// Negative sizes count as 0 (e.g. -5 x 480 gives an empty frame), so the size_t product never
// wraps to a huge allocation.
OglContext_osmesa::OglContext_osmesa(int width, int height)
    : frame(static_cast<size_t>(width > 0 ? width : 0) * static_cast<size_t>(height > 0 ? height : 0))
{
    // BGRA colour, 24-bit depth, 8-bit stencil, no accumulation buffer.
    OSMesaContext osmesa = OSMesaCreateContextExt(OSMESA_BGRA, 24, 8, 0, nullptr);
    // Stored before the check so the destructor frees a context that failed to become current.
    context = osmesa;
    if (!osmesa || !OSMesaMakeCurrent(osmesa, frame.data(), GL_UNSIGNED_BYTE, width, height)) {
        Log("Graphics::Graphics() :  (OpenGL Error) Unable to Create Rendering Context!");
        return;
    }
    _FillCoreEntryPoints();
    // Left false on failure, so IsCurrent reports it and SwapBuffers skips glFinish.
    current = true;
}

OglContext_osmesa::~OglContext_osmesa()
{
    if (context)
        OSMesaDestroyContext(static_cast<OSMesaContext>(context));
    // Empties the table so no entry point outlives the destroyed context.
    ogl = OglApi{};
}

void OglContext_osmesa::SwapBuffers()
{
    if (current && finish)
        finish();
}

bool ReadOsMesaPicture(std::vector<uint32_t>& pixels, int width, int height)
{
    GLint w = 0, h = 0, format = 0;
    void* buffer = nullptr;
    OSMesaContext current = OSMesaGetCurrentContext();
    if (!current || !OSMesaGetColorBuffer(current, &w, &h, &format, &buffer) || w != width || h != height ||
        format != OSMESA_BGRA)
        return false;
    // OSMesa keeps the bottom row first.
    const uint32_t* rows = static_cast<const uint32_t*>(buffer);
    pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
    // Output row y takes source row height-1-y: at height 480, row 0 comes from row 479.
    for (int y = 0; y < height; ++y)
        std::copy(rows + static_cast<size_t>(height - 1 - y) * width, rows + static_cast<size_t>(height - y) * width,
                  pixels.begin() + static_cast<ptrdiff_t>(y) * width);
    return true;
}

} // namespace braxGame
