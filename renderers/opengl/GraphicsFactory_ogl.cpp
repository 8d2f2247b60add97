#include "renderers/opengl/GraphicsFactory_ogl.h"

#include "renderers/opengl/Graphics_ogl.h"
#include "renderers/opengl/OglContext_w32.h"

namespace braxGame {

Graphics* CreateGraphics_ogl(Window* window)
{
    return new Graphics_ogl(window, new OglContext_w32(window));
}

} // namespace braxGame
