/*
 * Checks the OpenGL loader's extension scan against the recording driver.
 * oglext_InitializeExtensions logs the renderer, version and vendor, then returns one bit per
 * missing group: 0x01 no extension string, 0x02 shaders, 0x04 framebuffers, 0x08 vertex buffers,
 * 0x10 multitexturing, 0x20 swap control. A group counts as missing when its extension name or an
 * entry point it needs is absent. On the wgl side, the bit checked here is 0x40 for attribute
 * contexts.
 */
#include "renderers/opengl/OglExtensions.h"
#include "tests/renderers/opengl/OglTestDevice.h"

#include <gtest/gtest.h>

using namespace braxGame;

namespace {

const char* const SHADERS_WARNING = "(OpenGL EXT Warning) Shaders unsupported!";

struct ExtensionCase {
    const char* name;
    std::string extensions;
    std::set<std::string> missing;
    int expected;
    int shaderWarnings;
    const char* logged; // a further text the log must hold, or null
};

// Removes the first occurrence of name. The name must be present, because find's npos would make
// replace throw std::out_of_range.
std::string Without(std::string text, const std::string& name)
{
    text.replace(text.find(name), name.size(), "");
    return text;
}

} // namespace

// Each missing group sets its bit once: the bits are combined, never added, so three shader
// findings stay 0x02 instead of spilling into the framebuffer and vertex-buffer bits.
TEST(OglExtensions, ResultBitsNameExactlyTheMissingGroups)
{
    const std::string all = fakegl::allExtensions;
    // The shader-warning counts are one per shader finding, and three when both extensions and
    // glUseProgram are absent.
    const ExtensionCase cases[] = {
        {"everything", all, {}, 0, 0, nullptr},
        {"no GLSL extension", Without(all, "GL_ARB_shading_language_100"), {}, 0x02, 1, nullptr},
        {"no shader extensions nor entry",
         Without(Without(all, "GL_ARB_shading_language_100"), "GL_ARB_shader_objects"),
         {"glUseProgram"},
         0x02,
         3,
         nullptr},
        {"shader info-log entry missing", all, {"glGetProgramInfoLog"}, 0x02, 1, nullptr},
        {"no framebuffer extension", Without(all, "GL_EXT_framebuffer_object"), {}, 0x04, 0, "FBOs unsupported!"},
        {"framebuffer entry missing", all, {"glCheckFramebufferStatus"}, 0x04, 0, "FBOs unsupported!"},
        {"no vertex buffers", Without(all, "GL_ARB_vertex_buffer_object"), {}, 0x08, 0, "VBO extension required!"},
        {"vertex buffer entry missing", all, {"glMapBuffer"}, 0x08, 0, "VBO extension required!"},
        {"no multitexture", Without(all, "GL_ARB_multitexture"), {}, 0x10, 0, "Multitexturing extension required!"},
        {"multitexture entry missing", all, {"glActiveTexture"}, 0x10, 0, "Multitexturing extension required!"},
        {"no swap control", Without(all, "WGL_EXT_swap_control"), {}, 0x20, 0,
         "swap interval (vsync) not supported!"},
    };
    for (const ExtensionCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own scratch directory, so the log read below holds only this case's
        // lines.
        ScratchDir dir;
        fakegl::State& gl = fakegl::Install();
        gl.extensions = c.extensions.c_str();
        gl.missingEntryPoints = c.missing;
        EXPECT_EQ(oglext_InitializeExtensions(), c.expected);
        const std::string log = dir.Read("Log.txt");
        EXPECT_NE(log.find("OpenGL Renderer: Fake Renderer\r\n"), std::string::npos) << log;
        EXPECT_NE(log.find("OpenGL Version: 3.0 Fake\r\n"), std::string::npos);
        EXPECT_NE(log.find("OpenGL Vendor: Fake Vendor\r\n"), std::string::npos);
        EXPECT_EQ(OglTestDevice::Occurrences(log, SHADERS_WARNING), c.shaderWarnings);
        if (c.logged) {
            EXPECT_NE(log.find(c.logged), std::string::npos) << log;
        }
        if (c.expected == 0) {
            // A complete extension set logs nothing containing EXT.
            EXPECT_EQ(log.find("EXT"), std::string::npos) << log;
        }
        // The swap interval is switched off at once when it can be set, and left alone otherwise.
        EXPECT_EQ(gl.swapInterval, c.expected & 0x20 ? -1 : 0);
    }
}

TEST(OglExtensions, MissingExtensionStringStopsAtOnce)
{
    ScratchDir dir;
    fakegl::State& gl = fakegl::Install();
    gl.extensions = nullptr;
    // Without an extension string, both scans stop at bit 0x01 and leave the entry points null.
    EXPECT_EQ(oglext_InitializeExtensions(), 0x01);
    EXPECT_EQ(wglext_InitializeExtensions(nullptr), 0x01);
    EXPECT_EQ(ogl.glActiveTexture, nullptr);
    EXPECT_EQ(ogl.glCreateProgram, nullptr);
    const std::string log = dir.Read("Log.txt");
    EXPECT_NE(log.find("oglext_InitializeExtensions() :  (OpenGL EXT Error) Extension string empty!"),
              std::string::npos);
    EXPECT_NE(log.find("wglext_InitializeExtensions() :  (OpenGL EXT Error) Extension string empty!"),
              std::string::npos);
}

TEST(OglExtensions, WglSideReportsAttributeContextsOnly)
{
    ScratchDir dir;
    fakegl::State& gl = fakegl::Install();
    EXPECT_EQ(wglext_InitializeExtensions(nullptr), 0);
    gl.wglExtensions = "WGL_EXT_swap_control";
    // Listing only the swap-control name on the wgl side sets 0x40.
    EXPECT_EQ(wglext_InitializeExtensions(nullptr), 0x40);
    gl.missingEntryPoints = {"wglGetExtensionsStringARB"};
    EXPECT_EQ(wglext_InitializeExtensions(nullptr), 0);
    EXPECT_EQ(OglTestDevice::Occurrences(dir.Read("Log.txt"),
                                         "wglext_InitializeExtensions() :  (OpenGL EXT Warning) Attributed "
                                         "context creation unsupported!"),
              1);
}
