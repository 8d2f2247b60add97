/*
 * Creates a WGL rendering context on a window's device context, then fills the shared ogl table
 * with the linked OpenGL 1.1 and GLU functions and a look-up for later entries. The constructor
 * goes through the window handle, pixel format, context, make-current and table in that order, and
 * stops at the first step that fails. When it stops, IsCurrent stays false and the table is left
 * untouched. The destructor undoes only the steps whose handles were obtained.
 */
#include "renderers/opengl/OglContext_w32.h"

#include "engine/Log.h"
#include "engine/Window_w32.h"
#include "renderers/opengl/OglApi.h"

#include <GL/gl.h>
#include <GL/glu.h>

namespace braxGame {

namespace {

void* _GetProcAddress(const char* name)
{
    // wglGetProcAddress answers only while a context is current on this thread, which is why the
    // table gets this look-up only after wglMakeCurrent succeeds.
    return reinterpret_cast<void*>(wglGetProcAddress(name));
}

} // namespace

void LoadCoreEntryPoints()
{
    ogl.glClear = ::glClear;
    ogl.glClearColor = ::glClearColor;
    ogl.glEnable = ::glEnable;
    ogl.glDisable = ::glDisable;
    ogl.glCullFace = ::glCullFace;
    ogl.glDepthFunc = ::glDepthFunc;
    ogl.glDrawArrays = ::glDrawArrays;
    ogl.glDrawElements = ::glDrawElements;
    ogl.glGetError = ::glGetError;
    ogl.glGetString = ::glGetString;
    ogl.glGetFloatv = ::glGetFloatv;
    ogl.glGetIntegerv = ::glGetIntegerv;
    ogl.glGenTextures = ::glGenTextures;
    ogl.glDeleteTextures = ::glDeleteTextures;
    ogl.glBindTexture = ::glBindTexture;
    ogl.glTexParameteri = ::glTexParameteri;
    ogl.glTexParameterf = ::glTexParameterf;
    ogl.glTexImage2D = ::glTexImage2D;
    ogl.glGetTexImage = ::glGetTexImage;
    ogl.glGetTexLevelParameteriv = ::glGetTexLevelParameteriv;
    ogl.glDisableClientState = ::glDisableClientState;
    ogl.gluBuild2DMipmaps = ::gluBuild2DMipmaps;
    ogl.gluErrorString = ::gluErrorString;
    ogl.getProcAddress = _GetProcAddress;
}

OglContext_w32::OglContext_w32(Window* window)
{
    Window_w32* native = dynamic_cast<Window_w32*>(window);
    // Only a Win32 window with a live handle can take a context; any other window leaves every
    // handle null, so the destructor releases nothing.
    if (!native || !native->GetHandle()) {
        Log("Graphics::Graphics() :  (OpenGL Error) No window to draw into!");
        return;
    }
    windowHandle = native->GetHandle();

    PIXELFORMATDESCRIPTOR descriptor = {};
    descriptor.nSize = sizeof(PIXELFORMATDESCRIPTOR);
    descriptor.nVersion = 1;
    descriptor.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
    descriptor.iPixelType = PFD_TYPE_RGBA;
    descriptor.cColorBits = static_cast<BYTE>(window->GetBitsPerPixel());
    descriptor.cDepthBits = 24;
    descriptor.cStencilBits = 8;
    descriptor.iLayerType = PFD_MAIN_PLANE;

    // A pixel format can be set only once on a device context, and ChoosePixelFormat returns the
    // closest match it has, so the bits granted may differ from those asked.
    deviceContext = GetDC(windowHandle);
    const int format = ChoosePixelFormat(deviceContext, &descriptor);
    if (format == 0) {
        Log("Graphics::Graphics() :  (OpenGL Error) Invalid Pixel Format!");
        return;
    }
    if (!SetPixelFormat(deviceContext, format, &descriptor)) {
        Log("Graphics::Graphics() :  (OpenGL Error) Unable to Set Pixel Format!");
        return;
    }
    renderingContext = wglCreateContext(deviceContext);
    if (!renderingContext || !wglMakeCurrent(deviceContext, renderingContext)) {
        Log("Graphics::Graphics() :  (OpenGL Error) Unable to Create Rendering Context!");
        return;
    }
    LoadCoreEntryPoints();
    current = true;
}

OglContext_w32::~OglContext_w32()
{
    if (renderingContext) {
        // Making no context current first keeps the thread from holding a deleted context as
        // current.
        wglMakeCurrent(nullptr, nullptr);
        wglDeleteContext(renderingContext);
    }
    if (deviceContext)
        ReleaseDC(windowHandle, deviceContext);
}

bool OglContext_w32::IsCurrent()
{
    return current;
}

void* OglContext_w32::GetDeviceContext()
{
    return deviceContext;
}

void OglContext_w32::SwapBuffers()
{
    ::SwapBuffers(deviceContext);
}

} // namespace braxGame
