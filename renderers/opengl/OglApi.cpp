/*
 * Defines the zero-initialised entry-point table and an error reporter that names each code
 * through gluErrorString, or as a number when GLU is not loaded.
 */
#include "renderers/opengl/OglApi.h"

#include "engine/Helpers.h"
#include "engine/Log.h"

namespace braxGame {

OglApi ogl = {};

bool CheckGLError(const std::string& location)
{
    if (!ogl.glGetError)
        return false;
    GLenum error = ogl.glGetError();
    if (error == 0)
        return false;
    // glGetError returns one error flag per call, so the loop reads until 0 to clear them all.
    while (error != 0) {
        const GLubyte* text = ogl.gluErrorString ? ogl.gluErrorString(error) : nullptr;
        const std::string name =
            text ? std::string(reinterpret_cast<const char*>(text)) : IntToString(static_cast<int>(error));
        Log("GLError \"" + name + "\" Detected at \"" + location + "\"");
        error = ogl.glGetError();
    }
    return true;
}

} // namespace braxGame
