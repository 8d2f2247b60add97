/*
 * Builds the OpenGL device on a new Windows context; a device whose set-up failed is deleted, and
 * null is returned.
 */
#include "renderers/opengl/GraphicsFactory_ogl.h"

#include "renderers/opengl/Graphics_ogl.h"
#include "renderers/opengl/OglContext_w32.h"

#include <memory>

namespace braxGame {

Graphics* CreateGraphics_ogl(Window* window)
{
    std::unique_ptr<Graphics_ogl> graphics(new Graphics_ogl(window, new OglContext_w32(window)));
    return graphics->IsReady() ? graphics.release() : nullptr;
}

} // namespace braxGame
