/*
 * Drives the OpenGL Graphics device on the recording driver through set-up, clearing, drawing,
 * camera matrices, fonts and error checks. A device whose set-up fails must refuse every later
 * call without touching the driver. A ready device starts in 2D with the single-texture program.
 * DrawRect and DrawText build a quad or glyph quads, draw them with the single-texture program and
 * unbind what they used. CheckGLError drains every pending driver error into Log.txt.
 */
#include "engine/graphics/Font.h"
#include "renderers/opengl/Shader_ogl.h"
#include "renderers/opengl/Texture_ogl.h"
#include "tests/renderers/opengl/OglTestDevice.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>

using namespace braxGame;

TEST(Graphics_ogl, FullSetUpLogsItsStepsAndStartsIn2DWithTheBuiltInProgram)
{
    OglTestDevice t;
    Graphics_ogl& g = t.Make();
    ASSERT_TRUE(g.IsReady());
    const std::string log = t.Log();
    const char* const steps[] = {
        "(OpenGL Message) OpenGL Graphics Object Created Successfully !",
        "(OpenGL Message) OpenGL Graphics Object Configured Successfully !",
        "(OpenGL Message) Creating OpenGL Default shaders!",
        "(OpenGL Message) OpenGL Default shaders created!",
        "(OpenGL Message) OpenGL Graphics Object Initialized Successfully !",
    };
    // Each step is searched from where the previous one was found, so the steps must appear in
    // this order.
    size_t at = 0;
    for (const char* step : steps) {
        at = log.find(step, at);
        EXPECT_NE(at, std::string::npos) << step;
    }
    EXPECT_EQ(log.find("GLError"), std::string::npos) << log;
    EXPECT_EQ(g.GetWidth(), 640);
    EXPECT_EQ(g.GetHeight(), 480);
    EXPECT_EQ(g.GetCapabilities(), 6);
    EXPECT_EQ(g.GetCurrentProgram(), g.GetSingleTextureProgram());
    EXPECT_TRUE(t.gl.enabled.count(gl::CULL_FACE));
    EXPECT_FALSE(t.gl.enabled.count(gl::DEPTH_TEST)); // 2D mode
    EXPECT_EQ(t.gl.swapInterval, 0);                  // the window asked for no vsync
    ASSERT_NE(g.GetFont(), nullptr);
    EXPECT_EQ(g.GetFont()->GetWidth(), 256);
}

TEST(Graphics_ogl, VsyncWindowSetsSwapIntervalOne)
{
    OglTestDevice t;
    Window_null vsyncWindow(640, 480, false, WINDOW_FLAG_VSYNC);
    // t is still needed for the scratch log and the installed driver, even though its own window
    // goes unused here.
    Graphics_ogl g(&vsyncWindow, new fakegl::Context());
    EXPECT_EQ(t.gl.swapInterval, 1);
}

// A device that cannot work says why once and then refuses everything, without calling the
// driver through an entry point it never got.
TEST(Graphics_ogl, DeviceWithoutWhatItNeedsRefusesEveryOperation)
{
    struct Case {
        const char* name;
        const char* extensions;
        std::set<std::string> missing;
        bool current;
        const char* logged;
    };
    const Case cases[] = {
        {"no extension string", nullptr, {}, true, "(OpenGL Error) No OpenGL extension string!"},
        {"no glActiveTexture", fakegl::allExtensions, {"glActiveTexture"}, true,
         "(OpenGL Error) Multitextureing required!"},
        {"no glBufferSubData", fakegl::allExtensions, {"glBufferSubData"}, true, "(OpenGL Error) VBO required!"},
        {"no glCreateProgram", fakegl::allExtensions, {"glCreateProgram"}, true, "(OpenGL Error) Shaders required!"},
        {"no context", fakegl::allExtensions, {}, false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OglTestDevice t;
        t.gl.extensions = c.extensions;
        t.gl.missingEntryPoints = c.missing;
        if (!c.current) // nothing of the driver is reachable without a context
            ogl = OglApi();
        Graphics_ogl& g = t.Make(c.current);
        EXPECT_FALSE(g.IsReady());
        if (c.logged) {
            EXPECT_NE(t.Log().find(c.logged), std::string::npos) << t.Log();
        }
        EXPECT_EQ(t.Log().find("Initialized Successfully"), std::string::npos);
        // None of these calls may clear or draw, so the clear mask keeps its all-ones value and no
        // draws are recorded.
        g.Clear(true, true);
        g.Present();
        g.Set3D(braxVector(0, 0, 1, 1), braxVector(0, 0, 0, 1), braxVector(0, 1, 0, 0), 1.0f, true);
        g.Set2D(639, 479);
        g.SetModelMatrix(Matrix4());
        EXPECT_EQ(g.CreateTexture(0, 4, 4, nullptr, false), nullptr);
        EXPECT_FALSE(g.SetTexture(0, 0, nullptr));
        EXPECT_FALSE(g.SetRenderTarget(0, nullptr));
        EXPECT_EQ(g.CreateBuffer(textVertexLayout, 36, 4, true), nullptr);
        EXPECT_FALSE(g.SetBuffer(nullptr));
        EXPECT_EQ(g.CreateIndexBuffer(0, 6, true), nullptr);
        EXPECT_FALSE(g.SetIndexBuffer(nullptr));
        EXPECT_EQ(g.CreateShader(), nullptr);
        EXPECT_EQ(g.LoadShader("a.vs", "a.ps"), nullptr);
        EXPECT_FALSE(g.SetShader(nullptr));
        EXPECT_FALSE(g.DrawText("text", 0, 0, braxVector(1, 1, 1, 1), 0));
        EXPECT_FALSE(g.Draw(0, 0, 1));
        EXPECT_FALSE(g.DrawRect(nullptr, 0, 0, 1, 1, 0, 1, 0, 1));
        g.SetFont(nullptr);
        EXPECT_TRUE(t.gl.draws.empty());
        EXPECT_EQ(t.gl.lastClearMask, 0xFFFFFFFFu);
    }
}

// The shader bit set by three findings must not read as missing framebuffers or vertex buffers.
TEST(Graphics_ogl, RepeatedShaderFindingsDoNotFakeOtherMissingGroups)
{
    OglTestDevice t;
    // Both shader extensions are left out, so only the shader group should be reported missing.
    static const std::string noGlsl = "GL_ARB_multitexture GL_ARB_vertex_buffer_object GL_EXT_framebuffer_object "
                                      "WGL_EXT_swap_control";
    t.gl.extensions = noGlsl.c_str();
    Graphics_ogl& g = t.Make();
    EXPECT_FALSE(g.IsReady());
    EXPECT_EQ(t.Log().find("VBO required!"), std::string::npos) << t.Log();
    EXPECT_NE(t.Log().find("Shaders required!"), std::string::npos);
}

TEST(Graphics_ogl, ClearSetsColourAndMaskEveryCall)
{
    OglTestDevice t;
    Graphics_ogl& g = t.Make();
    const struct {
        bool colour, depth;
        unsigned mask;
    } cases[] = {{true, true, 0x4500}, {true, false, 0x4400}, {false, true, 0x100}, {false, false, 0}};
    for (const auto& c : cases) {
        // Zeroing the recorded colour shows that Clear sets the clear colour on each call, even
        // when there is nothing to clear.
        std::memset(t.gl.clearColour, 0, sizeof(t.gl.clearColour));
        g.Clear(c.colour, c.depth);
        EXPECT_EQ(t.gl.lastClearMask, c.mask);
        EXPECT_FLOAT_EQ(t.gl.clearColour[0], 0.5f);
        EXPECT_FLOAT_EQ(t.gl.clearColour[1], 0.5f);
        EXPECT_FLOAT_EQ(t.gl.clearColour[2], 1.0f);
        EXPECT_FLOAT_EQ(t.gl.clearColour[3], 1.0f);
    }
}

TEST(Graphics_ogl, DrawAcceptsTrianglesOnly)
{
    OglTestDevice t;
    Graphics_ogl& g = t.Make();
    // Type 1 is refused without the warning; only an unknown type such as 5 logs it.
    EXPECT_FALSE(g.Draw(1, 0, 4));
    EXPECT_EQ(t.Log().find("Invalid Polygon Type!"), std::string::npos);
    EXPECT_FALSE(g.Draw(5, 0, 4));
    EXPECT_NE(t.Log().find("braxGraphics::Draw() : (OpenGL Warning) Invalid Polygon Type!"), std::string::npos);
    EXPECT_TRUE(g.Draw(0, 0, 0));
    // A count of 5 triangles draws 15 vertices in GL triangle mode 4, and a count of 0 still
    // issues an empty draw.
    EXPECT_TRUE(g.Draw(0, 0, 5));
    EXPECT_EQ(t.gl.Count("glDrawArrays(4,0,0)"), 1);
    EXPECT_EQ(t.gl.Count("glDrawArrays(4,0,15)"), 1);
}

TEST(Graphics_ogl, CameraMatricesReachTheProgram)
{
    OglTestDevice t;
    Graphics_ogl& g = t.Make();
    g.Set2D(639, 479);
    const Matrix4& p2 = g.GetProjection();
    // Set2D(639, 479) maps 0..639 and 0..479 onto -1..1: scale 2/639 with offset -1 on x, and y
    // grows upward with scale 2/479.
    EXPECT_FLOAT_EQ(p2[0], 2.0f / 639);
    EXPECT_FLOAT_EQ(p2[3], -1.0f);
    EXPECT_FLOAT_EQ(p2[5], 2.0f / 479);
    EXPECT_FLOAT_EQ(p2[7], -1.0f);
    EXPECT_FLOAT_EQ(p2[10], 1.0f);

    const float fov = 1.2f;
    g.Set3D(braxVector(1, 2, 3, 1), braxVector(1, 2, 0, 1), braxVector(0, 1, 0, 0), fov, true);
    const Matrix4& p = g.GetProjection();
    // Field of view 1.2 gives f = 1/tan(0.6), and the x scale is divided by the 640/480 aspect.
    const float f = static_cast<float>(1.0 / std::tan(0.6));
    EXPECT_FLOAT_EQ(p[0], f / (640.0f / 480.0f));
    EXPECT_FLOAT_EQ(p[5], f);
    EXPECT_FLOAT_EQ(p[10], -1.00400794f);
    EXPECT_FLOAT_EQ(p[11], -0.400801599f);
    // p[14] of -1 and p[15] of 0 make w equal to -z, giving the perspective divide.
    EXPECT_FLOAT_EQ(p[14], -1.0f);
    EXPECT_FLOAT_EQ(p[15], 0.0f);
    // Looking down -z from (1, 2, 3): the view only moves the eye to the origin.
    const Matrix4& v = g.GetModelView();
    EXPECT_FLOAT_EQ(v[0], 1.0f);
    EXPECT_FLOAT_EQ(v[3], -1.0f);
    EXPECT_FLOAT_EQ(v[7], -2.0f);
    EXPECT_FLOAT_EQ(v[11], -3.0f);
    EXPECT_TRUE(t.gl.enabled.count(gl::DEPTH_TEST));

    Matrix4 model;
    model[3] = 5.0f;
    g.SetModelMatrix(model);
    // The model translation 5 combines with the view's -1 into 4 in the model-view.
    EXPECT_FLOAT_EQ(g.GetModelView()[3], 4.0f);
    // The program in use holds exactly these values.
    Shader_ogl* program = static_cast<Shader_ogl*>(g.GetCurrentProgram());
    const unsigned name = program->GetProgram();
    // Uniform uploads are recorded per program name and uniform location.
    const std::vector<float>& uploadedView = t.gl.uniforms[std::make_pair(name, program->GetModelViewLocation())];
    const std::vector<float>& uploadedProjection = t.gl.uniforms[std::make_pair(name, program->GetProjectionLocation())];
    ASSERT_EQ(uploadedView.size(), 16u);
    ASSERT_EQ(uploadedProjection.size(), 16u);
    EXPECT_FLOAT_EQ(uploadedView[3], 4.0f);
    EXPECT_FLOAT_EQ(uploadedProjection[11], -0.400801599f);

    // Passing false as the last argument switches depth testing off again.
    g.Set3D(braxVector(1, 2, 3, 1), braxVector(1, 2, 0, 1), braxVector(0, 1, 0, 0), fov, false);
    EXPECT_FALSE(t.gl.enabled.count(gl::DEPTH_TEST));
}

TEST(Graphics_ogl, DrawRectUploadsTheQuadAndDrawsTwoIndexedTriangles)
{
    OglTestDevice t;
    Graphics_ogl& g = t.Make();
    std::unique_ptr<Texture> tex(g.CreateTexture(0, 2, 2, nullptr, false));
    EXPECT_TRUE(g.DrawRect(tex.get(), 10, 20, 30, 40, 0.25f, 0.75f, 0.0f, 1.0f));
    ASSERT_EQ(t.gl.draws.size(), 1u);
    const fakegl::Draw& d = t.gl.draws[0];
    EXPECT_TRUE(d.indexed);
    EXPECT_EQ(d.count, 6);
    EXPECT_EQ(d.indexType, gl::UNSIGNED_SHORT);
    // Four vertices of eight floats (32 bytes each); the first six are position xyzw and texture
    // uv.
    ASSERT_EQ(d.vertices.size(), 4u * 32u);
    float v[4][8];
    std::memcpy(v, d.vertices.data(), sizeof(v));
    // The rectangle at x 10, y 20 with width 30 and height 40 gives x 10..40 and y 20..60 at depth
    // 0.1. u spans 0.25..0.75, and the top edge at y 60 takes v 0.
    const float expected[4][6] = {
        {10, 60, 0.1f, 1, 0.25f, 0.0f}, {10, 20, 0.1f, 1, 0.25f, 1.0f},
        {40, 20, 0.1f, 1, 0.75f, 1.0f}, {40, 60, 0.1f, 1, 0.75f, 0.0f}};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 6; ++j)
            EXPECT_FLOAT_EQ(v[i][j], expected[i][j]) << i << "," << j;
    const uint16_t* indices = reinterpret_cast<const uint16_t*>(d.indices.data());
    // The two triangles share the 0–2 diagonal.
    const uint16_t order[6] = {0, 1, 2, 2, 3, 0};
    EXPECT_TRUE(std::equal(order, order + 6, indices));
    // Everything is unbound again afterwards.
    EXPECT_EQ(t.gl.boundTexture[0], 0u);
    EXPECT_FALSE(t.gl.attributes[0].enabled);
    EXPECT_EQ(t.gl.elementBuffer, 0u);
}

TEST(Graphics_ogl, DrawTextDrawsTwoTrianglesPerGlyphWithTheFont)
{
    OglTestDevice t;
    Graphics_ogl& g = t.Make();
    EXPECT_TRUE(g.DrawText("AB", 100, 200, braxVector(1, 0, 0, 1), 7));
    EXPECT_TRUE(g.DrawText("", 100, 200, braxVector(1, 0, 0, 1), 0));
    EXPECT_TRUE(g.DrawText(std::string(300, 'x'), 0, 400, braxVector(1, 1, 1, 1), 0));
    ASSERT_EQ(t.gl.draws.size(), 3u);
    EXPECT_EQ(t.gl.draws[0].count, 12);
    EXPECT_EQ(t.gl.draws[1].count, 0);
    // The 300-character string is cut to 255 glyphs, which is 1530 indices.
    EXPECT_EQ(t.gl.draws[2].count, 255 * 6);
    // The text layout has colours: the program was told so for the draw.
    Shader_ogl* program = static_cast<Shader_ogl*>(g.GetSingleTextureProgram());
    EXPECT_EQ(t.gl.draws[0].program, program->GetProgram());
    float first[9];
    std::memcpy(first, t.gl.draws[0].vertices.data(), sizeof(first));
    EXPECT_FLOAT_EQ(first[0], 100.0f); // alignment 7 counts as left
    EXPECT_FLOAT_EQ(first[1], 184.0f);
    // Floats 5 and 6 are the red and green of the requested colour (1, 0, 0, 1).
    EXPECT_FLOAT_EQ(first[5], 1.0f);
    EXPECT_FLOAT_EQ(first[6], 0.0f);
}

TEST(Graphics_ogl, DrawRectAndDrawTextClearTextureUnitOneForTheDraw)
{
    // A texture left on unit 1 by a world draw must not tint the HUD through the two-texture program.
    OglTestDevice t;
    Graphics_ogl& g = t.Make();
    std::unique_ptr<Texture> picture(g.CreateTexture(0, 2, 2, nullptr, false));
    std::unique_ptr<Texture> leftOver(g.CreateTexture(0, 2, 2, nullptr, false));
    const unsigned single = static_cast<Shader_ogl*>(g.GetSingleTextureProgram())->GetProgram();
    const std::function<void()> draws[] = {
        [&] { g.DrawRect(picture.get(), 0, 0, 10, 10, 0, 1, 0, 1); },
        [&] { g.DrawText("A", 0, 100, braxVector(1, 1, 1, 1), 0); },
    };
    for (const auto& draw : draws) {
        // Unit 1 is loaded before each draw, so the check shows that the draw itself cleared it.
        g.SetTexture(0, 1, leftOver.get());
        draw();
        ASSERT_FALSE(t.gl.draws.empty());
        EXPECT_EQ(t.gl.draws.back().program, single);
        EXPECT_EQ(t.gl.boundTexture[1], 0u);
    }
}

TEST(Graphics_ogl, SetFontKeepsTheHeldTextureAndDeletesAReplacedOne)
{
    OglTestDevice t;
    Graphics_ogl& g = t.Make();
    Texture* builtIn = g.GetFont();
    const unsigned name = static_cast<Texture_ogl*>(builtIn)->GetName();
    // Setting the font the device already holds must not delete that texture.
    g.SetFont(builtIn);
    EXPECT_EQ(g.GetFont(), builtIn);
    EXPECT_EQ(t.gl.Count("glDeleteTextures(" + std::to_string(name) + ")"), 0);
    EXPECT_TRUE(g.DrawText("A", 0, 100, braxVector(1, 1, 1, 1), 0));

    Texture* replacement = g.CreateTexture(0, 256, 256, nullptr, false);
    // A different font replaces the built-in one, whose texture is deleted once.
    g.SetFont(replacement);
    EXPECT_EQ(t.gl.Count("glDeleteTextures(" + std::to_string(name) + ")"), 1);
    g.SetFont(nullptr);
    EXPECT_EQ(g.GetFont(), nullptr);
    const size_t draws = t.gl.draws.size();
    EXPECT_TRUE(g.DrawText("A", 0, 100, braxVector(1, 1, 1, 1), 0));
    EXPECT_TRUE(g.DrawRect(nullptr, 0, 0, 10, 10, 0, 1, 0, 1));
    EXPECT_EQ(t.gl.draws.size(), draws); // nothing to draw with: nothing drawn
}

TEST(Graphics_ogl, CheckGLErrorDrainsAndLogsEveryPendingError)
{
    OglTestDevice t;
    t.Make();
    EXPECT_FALSE(CheckGLError("nowhere"));
    EXPECT_EQ(t.Log().find("GLError"), std::string::npos);
    // 0x0501 is logged by name, while 0x0505 appears as its decimal value 1285.
    t.gl.pendingErrors = {0x0501, 0x0505};
    EXPECT_TRUE(CheckGLError("somewhere"));
    EXPECT_NE(t.Log().find("GLError \"invalid value\" Detected at \"somewhere\"\r\n"), std::string::npos);
    EXPECT_NE(t.Log().find("GLError \"1285\" Detected at \"somewhere\"\r\n"), std::string::npos);
    // Both errors were drained, so a further check finds none.
    EXPECT_FALSE(CheckGLError("again"));
}
