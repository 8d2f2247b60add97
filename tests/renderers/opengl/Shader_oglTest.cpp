/*
 * Exercises the OpenGL shader wrapper against the fake driver state that OglTestDevice records.
 * Each test builds a device and gets shaders from Graphics_ogl, by creating them or by loading
 * them from files. It then inspects the fake driver's programs, attached stages, attribute
 * bindings, uniform values and draw records. Compile takes an integer stage index, and Finalize
 * links the program and resolves the fixed uniform names. SetShader, Draw and SetTexture push
 * device state into whichever program is current; with no caller program set, the built-in program
 * is chosen from what is bound on texture units 0 and 1.
 */
#include "engine/graphics/Font.h"
#include "renderers/opengl/Shader_ogl.h"
#include "renderers/opengl/Texture_ogl.h"
#include "tests/renderers/opengl/OglTestDevice.h"

#include <gtest/gtest.h>

using namespace braxGame;

namespace {

// Declares the fixed uniform names that Finalize resolves, plus an extra tint uniform, so that
// GetUniformPosition has both a fixed name and a caller's name to find.
const char* const vertexSource = "#version 130\nuniform mat4 ModelMatrix;\nuniform mat4 braxProjMatrix;\n"
                                 "uniform int braxColourActive;\nuniform vec4 tint;\nvoid main() {}\n";
// Declares samplers for units 0 and 2 only, so the test can check that SetShader points each
// declared sampler at its own unit number.
const char* const pixelSource = "#version 130\nuniform sampler2D braxTexUnit0;\nuniform sampler2D braxTexUnit2;\n"
                                "void main() {}\n";

// Looks up the values last set for a uniform, keyed by program name and location; operator[]
// inserts an empty vector when nothing was set, so an unset uniform compares as empty instead of
// throwing.
std::vector<float> Uniform(fakegl::State& gl, Shader* shader, int location)
{
    return gl.uniforms[std::make_pair(static_cast<Shader_ogl*>(shader)->GetProgram(), location)];
}

} // namespace

TEST(Shader_ogl, CompileAttachesOnlyStagesThatCompile)
{
    OglTestDevice t;
    Graphics_ogl& g = t.Make();
    std::unique_ptr<Shader> shader(g.CreateShader());
    const unsigned program = static_cast<Shader_ogl*>(shader.get())->GetProgram();
    // Indices 3 and -1 are refused: both calls return false and nothing is attached to the
    // program.
    EXPECT_FALSE(shader->Compile(3, vertexSource));
    EXPECT_FALSE(shader->Compile(-1, vertexSource));
    EXPECT_TRUE(t.gl.programs[program].shaders.empty());

    EXPECT_TRUE(shader->Compile(1, "#version 150\nvoid main() {}\n"));
    ASSERT_EQ(t.gl.programs[program].shaders.size(), 1u);
    // The stage attached for index 1 is recorded by the fake driver with the shader type the
    // wrapper maps that index to.
    EXPECT_EQ(t.gl.shaderTypes[t.gl.programs[program].shaders[0]], 0x8DD9u);

    // A failing stage is not attached; the driver's message reaches the log.
    EXPECT_FALSE(shader->Compile(2, "#error broken\n"));
    EXPECT_EQ(t.gl.programs[program].shaders.size(), 1u);
    // The quoted "0:1: bad source" text is the fake driver's info log, passed through into the
    // wrapper's log line.
    EXPECT_NE(t.Log().find("braxShader::Compile() -> validateShader(): Shader () compile error: 0:1: bad source"),
              std::string::npos)
        << t.Log();
}

// A program that did not link is reported as a failure, with the driver's link log.
TEST(Shader_ogl, FinalizeReportsTheLinkResult)
{
    OglTestDevice t;
    Graphics_ogl& g = t.Make();
    std::unique_ptr<Shader> good(g.CreateShader());
    // The Compile results are ignored here; only the link outcome and what Finalize resolves are
    // checked.
    good->Compile(0, vertexSource);
    good->Compile(2, pixelSource);
    EXPECT_TRUE(good->Finalize());
    Shader_ogl* program = static_cast<Shader_ogl*>(good.get());
    EXPECT_GE(program->GetModelViewLocation(), 0);
    EXPECT_GE(program->GetProjectionLocation(), 0);
    EXPECT_GE(program->GetColourActiveLocation(), 0);
    const auto& attributes = t.gl.programs[program->GetProgram()].attributes;
    // Finalize binds these attribute names to fixed indices 0 to 3, so vertex buffers can use the
    // same indices with any program.
    EXPECT_EQ(attributes.at("braxPosition"), 0u);
    EXPECT_EQ(attributes.at("braxColour"), 1u);
    EXPECT_EQ(attributes.at("braxTexCoord0"), 2u);
    EXPECT_EQ(attributes.at("braxTexCoord1"), 3u);
    // Relies on the fake driver numbering uniforms in declaration order: tint is declared right
    // after braxColourActive in vertexSource.
    EXPECT_EQ(good->GetUniformPosition("tint"), program->GetColourActiveLocation() + 1);
    EXPECT_EQ(good->GetUniformPosition("missing"), -1);

    std::unique_ptr<Shader> empty(g.CreateShader());
    // A program with no stages attached fails to link. The log gets the driver's link log tagged
    // with the program name, and also a separate "failed to link!" line.
    EXPECT_FALSE(empty->Finalize());
    const std::string log = t.Log();
    EXPECT_NE(log.find("braxShader::Finalize() -> validateProgram(): Program " +
                       std::to_string(static_cast<Shader_ogl*>(empty.get())->GetProgram()) + " link error: link failed"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("failed to link!"), std::string::npos);
}

TEST(Shader_ogl, LoadShaderReadsBothFilesAndAlwaysReturnsTheProgram)
{
    OglTestDevice t;
    Graphics_ogl& g = t.Make();
    t.dir.Write("v.glsl", vertexSource);
    t.dir.Write("p.glsl", pixelSource);
    std::unique_ptr<Shader> loaded(g.LoadShader("v.glsl", "p.glsl"));
    ASSERT_NE(loaded, nullptr);
    EXPECT_GE(static_cast<Shader_ogl*>(loaded.get())->GetProjectionLocation(), 0);
    EXPECT_EQ(ReadTextFile("v.glsl"), vertexSource);
    // ReadTextFile gives an empty string for a file that does not exist.
    EXPECT_EQ(ReadTextFile("absent.glsl"), "");

    std::unique_ptr<Shader> missing(g.LoadShader("absent.glsl", "p.glsl"));
    ASSERT_NE(missing, nullptr);
    // Even with the vertex file missing, LoadShader still returns a program; its projection
    // location simply stays at -1.
    EXPECT_EQ(static_cast<Shader_ogl*>(missing.get())->GetProjectionLocation(), -1);
}

// Making a program current points its samplers at units 0 to 3 and hands it the device's
// matrices and colour flag; so does every draw.
TEST(Shader_ogl, SetShaderHandsTheProgramTheDeviceState)
{
    OglTestDevice t;
    Graphics_ogl& g = t.Make();
    std::unique_ptr<Shader> shader(g.CreateShader());
    shader->Compile(0, vertexSource);
    shader->Compile(2, pixelSource);
    shader->Finalize();
    Shader_ogl* program = static_cast<Shader_ogl*>(shader.get());
    // With Set2D(100, 50), the first projection element is 2 / width = 0.02, which is checked
    // below once SetShader uploads it.
    g.Set2D(100, 50);
    EXPECT_TRUE(g.SetShader(shader.get()));
    EXPECT_EQ(t.gl.currentProgram, program->GetProgram());
    EXPECT_EQ(Uniform(t.gl, shader.get(), shader->GetUniformPosition("braxTexUnit0")), std::vector<float>{0});
    EXPECT_EQ(Uniform(t.gl, shader.get(), shader->GetUniformPosition("braxTexUnit2")), std::vector<float>{2});
    EXPECT_FLOAT_EQ(Uniform(t.gl, shader.get(), program->GetProjectionLocation())[0], 2.0f / 100);

    std::unique_ptr<Buffer> coloured(g.CreateBuffer(textVertexLayout, 36, 3, false));
    g.SetBuffer(coloured.get());
    Matrix4 model;
    // A nonzero element is placed in the model matrix so the Draw below can be shown to upload the
    // model matrix.
    model[7] = 3.0f;
    g.SetModelMatrix(model);
    g.Draw(0, 0, 1);
    // Drawing from this text-layout buffer sets the colour flag to 1 in the current program.
    EXPECT_EQ(Uniform(t.gl, shader.get(), program->GetColourActiveLocation()), std::vector<float>{1});
    EXPECT_FLOAT_EQ(Uniform(t.gl, shader.get(), program->GetModelViewLocation())[7], 3.0f);
    EXPECT_EQ(t.gl.draws.back().program, program->GetProgram());

    // The caller's uniforms go to the program in use.
    shader->SetUniform(shader->GetUniformPosition("tint"), 1.0f, 0.5f, 0.25f, 1.0f);
    EXPECT_EQ(Uniform(t.gl, shader.get(), shader->GetUniformPosition("tint")),
              (std::vector<float>{1.0f, 0.5f, 0.25f, 1.0f}));

    // Texture binds leave a program of the caller's in place; null brings the built-in ones back.
    std::unique_ptr<Texture> a(g.CreateTexture(0, 1, 1, nullptr, false));
    std::unique_ptr<Texture> b(g.CreateTexture(0, 1, 1, nullptr, false));
    g.SetTexture(0, 0, a.get());
    g.SetTexture(0, 1, b.get());
    EXPECT_EQ(g.GetCurrentProgram(), shader.get());
    // Clearing the caller's program brings back the built-ins, and with textures bound on units 0
    // and 1 the two-texture program is chosen.
    g.SetShader(nullptr);
    EXPECT_EQ(g.GetCurrentProgram(), g.GetTwoTextureProgram());
    // Unbinds the buffer and both textures before the device is torn down.
    g.SetBuffer(nullptr);
    g.SetTexture(0, 0, nullptr);
    g.SetTexture(0, 1, nullptr);
}

TEST(Shader_ogl, BuiltInChoiceFollowsUnitsZeroAndOne)
{
    OglTestDevice t;
    Graphics_ogl& g = t.Make();
    std::unique_ptr<Texture> a(g.CreateTexture(0, 1, 1, nullptr, false));
    std::unique_ptr<Texture> b(g.CreateTexture(0, 1, 1, nullptr, false));
    Shader* single = g.GetSingleTextureProgram();
    Shader* two = g.GetTwoTextureProgram();
    // Each step binds or clears one unit and names the expected program. The two-texture program
    // is expected only while both unit 0 and unit 1 are bound; unit 2 has no effect, and unit 1 on
    // its own gives the single-texture program.
    const struct {
        int unit;
        Texture* texture;
        Shader* expected;
    } steps[] = {
        {1, b.get(), single}, {0, a.get(), two}, {2, a.get(), two}, {1, nullptr, single},
        {1, b.get(), two},    {0, nullptr, single}, {1, nullptr, single},
    };
    for (const auto& s : steps) {
        EXPECT_TRUE(g.SetTexture(0, s.unit, s.texture));
        EXPECT_EQ(g.GetCurrentProgram(), s.expected) << s.unit;
    }
    // The built-in programs linked and know the fixed names.
    for (Shader* p : {single, two}) {
        Shader_ogl* program = static_cast<Shader_ogl*>(p);
        EXPECT_TRUE(t.gl.programs[program->GetProgram()].linked);
        EXPECT_GE(program->GetModelViewLocation(), 0);
        EXPECT_GE(program->GetProjectionLocation(), 0);
        EXPECT_GE(program->GetColourActiveLocation(), 0);
    }
    // Only the two-texture program is checked for the unit 1 sampler.
    EXPECT_GE(two->GetUniformPosition("braxTexUnit1"), 0);
}
