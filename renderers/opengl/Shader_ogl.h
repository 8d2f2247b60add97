#pragma once
#include "engine/graphics/Graphics.h"

#include <string>

namespace braxGame {

// A GLSL program: Compile attaches stages, Finalize binds the fixed vertex inputs, links and
// looks up the fixed uniforms (matrices, colour flag, texture units).
// Unlike the other backends: Compile takes GLSL text and a geometry stage too (any other kind is
// logged and false), and SetUniform writes into the program in use, so SetShader comes first.
class Shader_ogl : public Shader {
public:
    Shader_ogl();
    ~Shader_ogl() override;

    int GetUniformPosition(const char* name) override;
    void SetUniform(int position, int value) override;
    void SetUniform(int position, const float matrix[16]) override;
    void SetUniform(int position, float x, float y, float z, float w) override;
    void SetUniform(int position, float x, float y, float z) override;
    void SetUniform(int position, float x, float y) override;
    void SetUniform(int position, float value) override;
    bool Compile(int kind, const std::string& source) override;
    bool Load(int kind, const std::string& fileName) override;
    bool Finalize() override;

    // Points the texture-unit samplers of the program in use at units 0 to 3.
    void _PreBind();

    unsigned int GetProgram() const { return program; }
    int GetModelViewLocation() const { return modelViewLocation; }
    int GetProjectionLocation() const { return projectionLocation; }
    int GetColourActiveLocation() const { return colourActiveLocation; }

private:
    unsigned int program = 0;
    int modelViewLocation = -1;
    int projectionLocation = -1;
    int textureUnitLocations[4] = {-1, -1, -1, -1};
    int colourActiveLocation = -1;
};

// Log the driver's compile or link output (and a failed validation) when there is any.
void validateShader(const std::string& location, const std::string& name, unsigned int shader);
void validateProgram(const std::string& location, unsigned int program);

// The whole file as text; empty when it cannot be opened.
std::string ReadTextFile(const std::string& path);

} // namespace braxGame
