#pragma once
#include "renderers/opengl/OglApi.h"
#include "renderers/opengl/OglContext.h"

#include <map>
#include <set>
#include <string>
#include <vector>

// A recording stand-in for the driver behind the OpenGL backend's entry-point table: it keeps
// enough state (buffers, textures with their level-0 texels, programs, uniforms, bindings) to
// check what the backend hands the driver, without a context. Install() fills the process-wide
// table with it; only one is active at a time.
namespace fakegl {

struct Texture {
    int width = 0, height = 0;
    std::vector<unsigned char> texels; // R, G, B, A bytes of level 0
    std::map<braxGame::GLenum, float> parameters;
    bool mipmapped = false;
};

struct Program {
    std::vector<unsigned int> shaders;
    std::map<std::string, unsigned int> attributes;
    bool linked = false;
    std::map<std::string, int> uniforms; // name -> location, after linking
};

struct Draw {
    braxGame::GLenum mode;
    int count;
    bool indexed;
    braxGame::GLenum indexType;
    unsigned int program;
    std::vector<unsigned char> vertices; // contents of the array buffer of attribute 0
    std::vector<unsigned char> indices;  // contents of the bound element buffer
};

struct Attribute {
    bool enabled = false;
    int components = 0;
    int stride = 0;
    long long offset = 0;
    unsigned int buffer = 0;
};

struct State {
    // What the driver offers.
    const char* extensions = nullptr;
    std::set<std::string> missingEntryPoints;
    std::string wglExtensions = "WGL_ARB_create_context";
    int maxTextureSize = 4096;
    float maxAnisotropy = 16.0f;
    bool failLinks = false;           // every link fails
    bool unmapLosesContents = false;  // glUnmapBuffer reports lost contents
    std::vector<braxGame::GLenum> pendingErrors;

    // What the backend did.
    std::vector<std::string> calls;
    std::set<braxGame::GLenum> enabled;
    braxGame::GLbitfield lastClearMask = 0xFFFFFFFF;
    float clearColour[4] = {};
    int swapInterval = -1;
    unsigned int activeUnit = 0;
    unsigned int boundTexture[8] = {};
    unsigned int arrayBuffer = 0, elementBuffer = 0, framebuffer = 0;
    unsigned int currentProgram = 0;
    std::map<unsigned int, std::vector<unsigned char>> buffers;
    std::map<unsigned int, int> bufferUploads; // glBufferSubData calls per buffer
    std::map<unsigned int, braxGame::GLenum> bufferUsage;
    std::map<unsigned int, Texture> textures;
    std::map<unsigned int, std::string> shaderSources;
    std::map<unsigned int, braxGame::GLenum> shaderTypes;
    std::map<unsigned int, Program> programs;
    // Uniform values by (program, location): ints as one float.
    std::map<std::pair<unsigned int, int>, std::vector<float>> uniforms;
    Attribute attributes[16];
    std::vector<Draw> draws;
    unsigned int nextName = 1;

    int Count(const std::string& call) const;
};

// Resets the state and points every table entry at the fake (also the 1.1 and GLU ones).
State& Install();
State& Get();

// The driver's names for what a device needs, joined as an extension string.
extern const char* const allExtensions;

// A context that is current (or not) and counts its swaps.
class Context : public braxGame::OglContext {
public:
    explicit Context(bool current_ = true) : current(current_) {}
    bool IsCurrent() override { return current; }
    void* GetDeviceContext() override { return this; }
    void SwapBuffers() override { ++swaps; }
    bool current;
    int swaps = 0;
};

} // namespace fakegl
