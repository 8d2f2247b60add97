/*
 * Wraps one GLSL program object. The constructor creates it and the destructor deletes it. Compile
 * builds one stage from text and attaches it, and Finalize binds the vertex inputs, links, and
 * caches the locations of the fixed uniforms. Calls must come in that order: stages through
 * Compile or Load, then Finalize once, and only after that the uniform setters, which act on
 * whichever program is in use. Every call goes through the shared ogl table, so the shader entries
 * must be loaded and a context must be current, and each driver call is followed by CheckGLError
 * with a label naming the step.
 */
#include "renderers/opengl/Shader_ogl.h"

#include "engine/Helpers.h"
#include "engine/Log.h"
#include "renderers/opengl/OglApi.h"

#include <fstream>
#include <iterator>
#include <vector>

namespace braxGame {

namespace {

// The driver's info log of a shader or program, as much as it has.
std::string _InfoLog(void (*getLog)(GLuint, GLsizei, GLsizei*, GLchar*), GLuint object, GLsizei capacity)
{
    std::vector<GLchar> text(static_cast<size_t>(capacity), 0);
    GLsizei length = 0;
    getLog(object, capacity, &length, text.data());
    // A length outside the buffer is clamped to the most text it can hold before its terminator:
    // with capacity 512, a reported 600 becomes 511.
    if (length < 0 || length >= capacity)
        length = capacity - 1;
    return std::string(text.data(), static_cast<size_t>(length));
}

} // namespace

Shader_ogl::Shader_ogl()
{
    program = ogl.glCreateProgram();
    CheckGLError("simpleShader_ogl::simpleShader_ogl() -> glCreateProgram()");
}

Shader_ogl::~Shader_ogl()
{
    ogl.glDeleteProgram(program);
    CheckGLError("simpleShader_ogl::~simpleShader_ogl() -> glDeleteProgram()");
}

int Shader_ogl::GetUniformPosition(const char* name)
{
    const int location = ogl.glGetUniformLocation(program, name);
    CheckGLError("simpleShader_ogl::~GetUniformPosition() -> glGetUniformLocation()");
    // OpenGL reports a name that is not an active uniform as -1; it is logged but still returned,
    // and OpenGL ignores uniform calls at location -1.
    if (location == -1)
        LogSilent(std::string("simpleShader::GetUniformPosition() : ") + "Uniform not found! \"" + name + "\"");
    return location;
}

void Shader_ogl::SetUniform(int position, int value)
{
    ogl.glUniform1i(position, value);
    CheckGLError("simpleShader_ogl::SetUniform() -> glUniform1i()");
}

void Shader_ogl::SetUniform(int position, const float matrix[16])
{
    // Transpose is 0, so the 16 floats are read column by column, as OpenGL expects.
    ogl.glUniformMatrix4fv(position, 1, 0, matrix);
    CheckGLError("simpleShader_ogl::SetUniform() -> glUniformMatrix4fv()");
}

void Shader_ogl::SetUniform(int position, float x, float y, float z, float w)
{
    ogl.glUniform4f(position, x, y, z, w);
    CheckGLError("simpleShader_ogl::SetUniform() -> glUniform4f()");
}

void Shader_ogl::SetUniform(int position, float x, float y, float z)
{
    ogl.glUniform3f(position, x, y, z);
    CheckGLError("simpleShader_ogl::SetUniform() -> glUniform3f()");
}

void Shader_ogl::SetUniform(int position, float x, float y)
{
    ogl.glUniform2f(position, x, y);
    CheckGLError("simpleShader_ogl::SetUniform() -> glUniform2f()");
}

void Shader_ogl::SetUniform(int position, float value)
{
    ogl.glUniform1f(position, value);
    CheckGLError("simpleShader_ogl::SetUniform() -> glUniform1f()");
}

bool Shader_ogl::Compile(int kind, const std::string& source)
{
    static const GLenum stageTypes[3] = {gl::VERTEX_SHADER, gl::GEOMETRY_SHADER, gl::FRAGMENT_SHADER};
    static const char* const stageNames[3] = {"Vertex", "Geometry", "Fragment"};
    // Kind indexes the two three-entry tables above, so a value outside the range is refused
    // before any shader object is made.
    if (kind < SHADER_VERTEX || kind > SHADER_PIXEL) {
        LogSilent("braxShader::Compile() : Invalid Shader Type!");
        return false;
    }
    const GLuint shader = ogl.glCreateShader(stageTypes[kind]);
    CheckGLError("braxShader::Compile() -> glCreateShader()");
    const GLchar* text = source.c_str();
    ogl.glShaderSource(shader, 1, &text, nullptr);
    CheckGLError("braxShader::Compile() -> glShaderSource()");
    ogl.glCompileShader(shader);
    CheckGLError("braxShader::Compile() -> glCompileShader()");
    // Logs any compile output, warnings included, before the status check below decides success.
    validateShader("braxShader::Compile() -> validateShader()", "", shader);

    GLint status = 0;
    ogl.glGetShaderiv(shader, gl::COMPILE_STATUS, &status);
    CheckGLError("braxShader::Compile() -> glGetShaderiv(GL_COMPILE_STATUS)");
    if (!status) {
        // On failure the shader is not attached, so the program links without this stage; the log
        // is read again here with room for 4096 characters instead of 512.
        const std::string log = _InfoLog(ogl.glGetShaderInfoLog, shader, 4096);
        CheckGLError("braxShader::Compile() -> glGetShaderInfoLog()");
        LogSilent(std::string("braxShader::Compile() : ") + "ERROR: Compilation Error in " + stageNames[kind] +
                  " Shader: \n" + log);
        return false;
    }
    ogl.glAttachShader(program, shader);
    CheckGLError("braxShader::Compile() -> glAttachShader()");
    return true;
}

bool Shader_ogl::Load(int kind, const std::string& fileName)
{
    // An unreadable file gives empty text, which is compiled like any other source.
    return Compile(kind, ReadTextFile(fileName));
}

bool Shader_ogl::Finalize()
{
    // Each input sits at the attribute index SetBuffer gives its layout element: the type code.
    ogl.glBindAttribLocation(program, POSITION, "braxPosition");
    CheckGLError("braxShader::Finalize() -> glBindAttribLocation(braxPosition)");
    ogl.glBindAttribLocation(program, COLOUR, "braxColour");
    CheckGLError("braxShader::Finalize() -> glBindAttribLocation(braxColour)");
    ogl.glBindAttribLocation(program, TEXCOORD0, "braxTexCoord0");
    CheckGLError("braxShader::Finalize() -> glBindAttribLocation(braxTextCoord0)");
    ogl.glBindAttribLocation(program, TEXCOORD1, "braxTexCoord1");
    CheckGLError("braxShader::Finalize() -> glBindAttribLocation(braxTextCoord1)");
    // Attribute bindings take effect only at link time, so they must be made before glLinkProgram.
    ogl.glLinkProgram(program);
    CheckGLError("braxShader::Finalize() -> glLinkProgramARB()");
    validateProgram("braxShader::Finalize() -> validateProgram()", program);
    // program is 0 only when glCreateProgram gave no object in the constructor; a link failure is
    // caught later, by the status query.
    if (program == 0) {
        LogSilent("simpleShader::Finalize() : Error Finalizing Shader!");
        return false;
    }

    static const char* const unitNames[4] = {"braxTexUnit0", "braxTexUnit1", "braxTexUnit2", "braxTexUnit3"};
    // Locations are cached once here, and each stays -1 when the linked program has no such active
    // uniform.
    modelViewLocation = ogl.glGetUniformLocation(program, "ModelMatrix");
    CheckGLError("braxShader::Finalize() -> glGetUniformLocation(gle_ModelMatrix)");
    projectionLocation = ogl.glGetUniformLocation(program, "braxProjMatrix");
    CheckGLError("braxShader::Finalize() -> glGetUniformLocation(gle_ProjMatrix)");
    for (int unit = 0; unit < 4; ++unit) {
        textureUnitLocations[unit] = ogl.glGetUniformLocation(program, unitNames[unit]);
        CheckGLError("braxShader::Finalize() -> glGetUniformLocation(gle_TexUnit" + IntToString(unit) + ")");
    }
    colourActiveLocation = ogl.glGetUniformLocation(program, "braxColourActive");
    CheckGLError("braxShader::Finalize() -> glGetUniformLocation(gle_ColourActive)");

    // A program that did not link cannot be used: say so instead of reporting success.
    GLint linked = 0;
    // The status is read after the lookups, so the cached locations are filled, as -1, even for a
    // program that failed to link.
    ogl.glGetProgramiv(program, gl::LINK_STATUS, &linked);
    if (!linked) {
        Log("simpleShader::Finalize() : (OpenGL Warning) Program " + IntToString(static_cast<int>(program)) +
            " failed to link!");
        return false;
    }
    return true;
}

void Shader_ogl::_PreBind()
{
    // Units without a sampler location are skipped, and each sampler found is set to its own
    // index, so braxTexUnit2 reads texture unit 2.
    for (int unit = 0; unit < 4; ++unit)
        if (textureUnitLocations[unit] >= 0)
            ogl.glUniform1i(textureUnitLocations[unit], unit);
    CheckGLError("braxShader::_PreBind() -> glUniform1i()");
}

void validateShader(const std::string& location, const std::string& name, unsigned int shader)
{
    const std::string log = _InfoLog(ogl.glGetShaderInfoLog, shader, 512);
    if (!log.empty())
        Log(location + ": Shader (" + name + ") compile error: " + log);
}

void validateProgram(const std::string& location, unsigned int program)
{
    const std::string log = _InfoLog(ogl.glGetProgramInfoLog, program, 512);
    if (!log.empty())
        Log(location + ": Program " + IntToString(static_cast<int>(program)) + " link error: " + log);
    // Validation checks the program against the current GL state; the result is only logged, never
    // returned.
    ogl.glValidateProgram(program);
    GLint valid = 0;
    ogl.glGetProgramiv(program, gl::VALIDATE_STATUS, &valid);
    if (!valid)
        Log(location + ": Error validating shader " + IntToString(static_cast<int>(program)));
}

std::string ReadTextFile(const std::string& path)
{
    // The path goes through NativePath before opening, and istreambuf_iterator copies every
    // character the stream yields, whitespace included.
    std::ifstream file(NativePath(path));
    if (!file)
        return std::string();
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

} // namespace braxGame
