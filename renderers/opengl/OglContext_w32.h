#pragma once
#include "renderers/opengl/OglContext.h"

#include <windows.h>

namespace braxGame {

class Window;

// A legacy WGL context on the window's device context (double-buffered RGBA, 24-bit depth,
// 8-bit stencil), made current on the constructing thread.
class OglContext_w32 : public OglContext {
public:
    explicit OglContext_w32(Window* window);
    ~OglContext_w32() override;

    bool IsCurrent() override;
    void* GetDeviceContext() override;
    void SwapBuffers() override;

private:
    HWND windowHandle = nullptr;
    HDC deviceContext = nullptr;
    HGLRC renderingContext = nullptr;
    bool current = false;
};

// Fills the OpenGL 1.1, GLU and look-up entries of the table from the linked libraries.
void LoadCoreEntryPoints();

} // namespace braxGame
