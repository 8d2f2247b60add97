// The three built-in programs, created from the stages compiled at build time.
#include "renderers/d3d11/Graphics_d3d11.h"

#include "engine/Log.h"
#include "renderers/d3d11/Shader_d3d11.h"
#include "renderers/d3d11/shaders/DefaultShaderBytes.h"

namespace braxGame {

namespace {

Shader_d3d11* _MakeProgram(Graphics_d3d11* graphics, const unsigned char* vertexBytes, int vertexSize,
                           const unsigned char* pixelBytes, int pixelSize)
{
    Shader_d3d11* program = new Shader_d3d11(graphics);
    // Their own warnings report failures; the program is kept either way.
    program->CompileFromMemory(SHADER_VERTEX, vertexBytes, vertexSize);
    program->CompileFromMemory(SHADER_PIXEL, pixelBytes, pixelSize);
    program->Finalize();
    return program;
}

} // namespace

void Graphics_d3d11::_CreateDefaultShaders()
{
    // A device without Direct3D objects has nothing to create them with.
    if (singleProgram || singleColourProgram || doubleProgram || !device)
        return;
    singleProgram.reset(_MakeProgram(this, braxGraphics_d3d11_singlevert, sizeof(braxGraphics_d3d11_singlevert),
                                     braxGraphics_d3d11_singlepix, sizeof(braxGraphics_d3d11_singlepix)));
    singleColourProgram.reset(_MakeProgram(this, braxGraphics_d3d11_singlevert_col,
                                           sizeof(braxGraphics_d3d11_singlevert_col), braxGraphics_d3d11_singlepix_col,
                                           sizeof(braxGraphics_d3d11_singlepix_col)));
    doubleProgram.reset(_MakeProgram(this, braxGraphics_d3d11_doublevert, sizeof(braxGraphics_d3d11_doublevert),
                                     braxGraphics_d3d11_doublepix, sizeof(braxGraphics_d3d11_doublepix)));
    Log("braxGraphics::_CreateDefaultShaders() : (Direct3D11 Message) Default shaders created!");
}

} // namespace braxGame
