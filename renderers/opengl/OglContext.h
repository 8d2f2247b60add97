#pragma once

namespace braxGame {

// The window's OpenGL rendering context as the device sees it: made current on the calling
// thread by the platform binding (which also fills the OpenGL 1.1 and GLU entries of the table),
// released when deleted.
class OglContext {
public:
    virtual ~OglContext() {}
    // False when the pixel format could not be chosen or set (already logged).
    virtual bool IsCurrent() = 0;
    // The native device context, for the WGL extension string.
    virtual void* GetDeviceContext() = 0;
    virtual void SwapBuffers() = 0;
};

} // namespace braxGame
