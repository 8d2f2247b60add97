// The built-in stages as the build compiled them, and programs of the caller's loaded from HLSL
// files and compiled files, on a real device under Wine.
#include "tests/windows/D3D11TestDevice.h"

#include "engine/graphics/Font.h"
#include "engine/graphics/Quads.h"
#include "renderers/d3d11/Shader_d3d11.h"
#include "renderers/d3d11/shaders/DefaultShaderBytes.h"

#include <d3dcompiler.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>

using namespace braxGame;

namespace {

// --- DXBC container checks ---------------------------------------------------------------------

uint32_t Word(const unsigned char* p)
{
    // Reads four bytes as a little-endian 32-bit word, so bytes 01 00 00 00 give 1. The top byte
    // is widened to uint32_t first because a byte of 128 or more, promoted to int and shifted by
    // 24, would overflow int.
    return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24;
}

uint32_t Rotate(uint32_t x, int n)
{
    // Rotates left by n bits. Md5Block passes only its shift amounts, 4 to 23, so x >> (32 - n)
    // never shifts by the full width.
    return x << n | x >> (32 - n);
}

// Runs one 64-byte block through the four 16-step MD5 rounds and adds the result onto state.
// Blocks must therefore be fed in order, with state carried from one to the next.
void Md5Block(uint32_t state[4], const unsigned char block[64])
{
    // Rotate amounts per round, picked by step / 16 for the round and step % 4 within it.
    static const int shifts[4][4] = {{7, 12, 17, 22}, {5, 9, 14, 20}, {4, 11, 16, 23}, {6, 10, 15, 21}};
    uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
    for (int i = 0; i < 64; ++i) {
        uint32_t f;
        int g;
        // Each round has its own mixing function and message-word order. Step 17 reads word (5 *
        // 17 + 1) % 16 = 6, step 33 reads (3 * 33 + 5) % 16 = 8, and step 50 reads 7 * 50 % 16 =
        // 14.
        if (i < 16) { f = (b & c) | (~b & d); g = i; }
        else if (i < 32) { f = (d & b) | (~d & c); g = (5 * i + 1) % 16; }
        else if (i < 48) { f = b ^ c ^ d; g = (3 * i + 5) % 16; }
        else { f = c ^ (b | ~d); g = (7 * i) % 16; }
        // The additive constant is computed from the sine of the step number, scaled by 2^32 and
        // truncated, rather than taken from a table.
        const uint32_t k = static_cast<uint32_t>(std::floor(std::fabs(std::sin(i + 1.0)) * 4294967296.0));
        const uint32_t next = b + Rotate(a + f + k + Word(block + 4 * g), shifts[i / 16][i % 4]);
        // Shifts the four words along so the newly mixed value becomes b and the old d drops out.
        a = d;
        d = c;
        c = b;
        b = next;
    }
    // Adding to state rather than replacing it is what chains one block's result into the next.
    state[0] += a;
    state[1] += b;
    state[2] += c;
    state[3] += d;
}

// The container checksum: MD5 of everything after the checksum field, with the container's own
// padding (bit count at the start of the last block, size * 2 + 1 at its end).
void DxbcChecksum(const unsigned char* data, size_t size, uint32_t out[4])
{
    // This is MD5's starting state; the checksum differs from plain MD5 only in how the final
    // padding is laid out.
    uint32_t state[4] = {0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476};
    // Whole 64-byte blocks go straight through, and rest keeps the 0 to 63 bytes left over. For
    // size 100, full is 64 and rest is 36.
    size_t full = size / 64 * 64;
    for (size_t at = 0; at < full; at += 64)
        Md5Block(state, data + at);
    const size_t rest = size - full;
    const uint32_t bits = static_cast<uint32_t>(size * 8);
    // The padding's last word is size * 2 + 1 and its first is the bit count, so size 100 puts 201
    // at the end and 800 at the start.
    const uint32_t tail = static_cast<uint32_t>(size * 2 + 1);
    unsigned char block[64] = {};
    // From 56 leftover bytes on, the data, the 0x80 marker and the two length words no longer fit
    // in one block. The data and marker then go first, and a second block carries only the bit
    // count and the tail.
    if (rest >= 56) {
        memcpy(block, data + full, rest);
        block[rest] = 0x80;
        Md5Block(state, block);
        memset(block, 0, 64);
        memcpy(block, &bits, 4);
        memcpy(block + 60, &tail, 4);
    } else {
        // Shorter remainders share one block: the bit count at byte 0, the data from byte 4, then
        // 0x80, and the tail at byte 60. For size 100, the 36 bytes land at 4 to 39 and 0x80 at
        // 40.
        memcpy(block, &bits, 4);
        memcpy(block + 4, data + full, rest);
        block[4 + rest] = 0x80;
        memcpy(block + 60, &tail, 4);
    }
    Md5Block(state, block);
    // Copies the four state words out in memory order, which the caller compares word by word with
    // the stored checksum.
    memcpy(out, state, 16);
}

struct Stage {
    const char* name;
    const unsigned char* bytes;
    size_t size;
    bool vertex;
};

// Vertex stages sit at even indices, each followed by its program's pixel stage, so program p uses
// stages[2 * p] and stages[2 * p + 1]. The tests below index by that order.
const Stage stages[] = {
    {"singlevert", braxGraphics_d3d11_singlevert, sizeof(braxGraphics_d3d11_singlevert), true},
    {"singlepix", braxGraphics_d3d11_singlepix, sizeof(braxGraphics_d3d11_singlepix), false},
    {"singlevert_col", braxGraphics_d3d11_singlevert_col, sizeof(braxGraphics_d3d11_singlevert_col), true},
    {"singlepix_col", braxGraphics_d3d11_singlepix_col, sizeof(braxGraphics_d3d11_singlepix_col), false},
    {"doublevert", braxGraphics_d3d11_doublevert, sizeof(braxGraphics_d3d11_doublevert), true},
    {"doublepix", braxGraphics_d3d11_doublepix, sizeof(braxGraphics_d3d11_doublepix), false},
};

TEST(D3D11BuiltInStages, AreDxbcContainersWithCorrectChecksumsAndChunks)
{
    for (const Stage& stage : stages) {
        SCOPED_TRACE(stage.name);
        // The 32-byte header (magic, checksum, version, size, chunk count) must be present before
        // any of its fields is read.
        ASSERT_GT(stage.size, 32u);
        EXPECT_EQ(memcmp(stage.bytes, "DXBC", 4), 0);
        EXPECT_EQ(Word(stage.bytes + 20), 1u);          // container version
        EXPECT_EQ(Word(stage.bytes + 24), stage.size);  // total size
        uint32_t checksum[4];
        // The checksum covers every byte from offset 20, after the 4-byte magic and the 16-byte
        // checksum itself, which is stored as four words at offsets 4 to 19.
        DxbcChecksum(stage.bytes + 20, stage.size - 20, checksum);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(Word(stage.bytes + 4 + 4 * i), checksum[i]) << "checksum word " << i;
        const uint32_t chunks = Word(stage.bytes + 28);
        // The chunk offset table, one word per chunk starting at byte 32, must fit inside the
        // container.
        ASSERT_LE(32 + 4 * chunks, stage.size);
        bool hasCode = false;
        for (uint32_t c = 0; c < chunks; ++c) {
            const uint32_t offset = Word(stage.bytes + 32 + 4 * c);
            // Each chunk opens with a 4-byte tag and a 4-byte length, so both that header and the
            // body the length announces must lie inside the bytes.
            ASSERT_LE(offset + 8, stage.size);
            EXPECT_LE(offset + 8 + Word(stage.bytes + offset + 4), stage.size);
            // A SHDR or SHEX chunk holds the shader code; without one there is nothing to create a
            // stage from.
            hasCode = hasCode || memcmp(stage.bytes + offset, "SHDR", 4) == 0 || memcmp(stage.bytes + offset, "SHEX", 4) == 0;
        }
        EXPECT_TRUE(hasCode);
    }
}

struct Parameter {
    const char* semantic;
    UINT index;
};

// Checks one stage's input or output signature against expected, in order: first the count, then
// each semantic name and index. Names compare case-insensitively.
void ExpectParameters(ID3D11ShaderReflection* reflection, bool inputs, std::vector<Parameter> expected)
{
    D3D11_SHADER_DESC description = {};
    reflection->GetDesc(&description);
    const UINT count = inputs ? description.InputParameters : description.OutputParameters;
    // Stops at a count mismatch, because the loop below indexes expected by the reflected count.
    ASSERT_EQ(count, expected.size());
    for (UINT i = 0; i < count; ++i) {
        D3D11_SIGNATURE_PARAMETER_DESC parameter = {};
        if (inputs)
            reflection->GetInputParameterDesc(i, &parameter);
        else
            reflection->GetOutputParameterDesc(i, &parameter);
        EXPECT_STRCASEEQ(parameter.SemanticName, expected[i].semantic) << (inputs ? "input " : "output ") << i;
        EXPECT_EQ(parameter.SemanticIndex, expected[i].index) << (inputs ? "input " : "output ") << i;
    }
}

ComRef<ID3D11ShaderReflection> Reflect(const Stage& stage)
{
    ComRef<ID3D11ShaderReflection> reflection;
    // If D3DReflect fails, reflection stays empty; the loops below check for that with
    // ASSERT_TRUE.
    D3DReflect(stage.bytes, stage.size, IID_ID3D11ShaderReflection, reinterpret_cast<void**>(reflection.Out()));
    return reflection;
}

TEST(D3D11BuiltInStages, ReflectTheirMatrixBufferAndSignatures)
{
    // Matrix names in the order each vertex stage declares them. The single and coloured programs
    // put the projection first, and the two-texture program puts the model matrix first.
    const char* first[] = {"braxProjMatrix", "braxProjMatrix", "ModelMatrix"};
    const char* second[] = {"ModelMatrix", "ModelMatrix", "braxProjMatrix"};
    for (int program = 0; program < 3; ++program) {
        const Stage& stage = stages[2 * program];
        SCOPED_TRACE(stage.name);
        ComRef<ID3D11ShaderReflection> reflection = Reflect(stage);
        ASSERT_TRUE(reflection);
        D3D11_SHADER_DESC description = {};
        reflection->GetDesc(&description);
        // The upper 16 bits of Version give the program type, 1 for vertex and 0 for pixel, and
        // bits 4 to 7 give the major model number.
        EXPECT_EQ(description.Version >> 16, 1u); // vertex shader
        EXPECT_EQ(description.Version >> 4 & 0xF, 4u); // model 4
        ASSERT_EQ(description.ConstantBuffers, 1u);
        ID3D11ShaderReflectionConstantBuffer* buffer = reflection->GetConstantBufferByIndex(0);
        D3D11_SHADER_BUFFER_DESC bufferDescription = {};
        buffer->GetDesc(&bufferDescription);
        EXPECT_STREQ(bufferDescription.Name, "MatrixBuffer");
        // Two 4 x 4 float matrices of 64 bytes each make 128 bytes, with the second at offset 64.
        EXPECT_EQ(bufferDescription.Size, 128u);
        ASSERT_EQ(bufferDescription.Variables, 2u);
        D3D11_SHADER_VARIABLE_DESC variables[2] = {};
        buffer->GetVariableByIndex(0)->GetDesc(&variables[0]);
        buffer->GetVariableByIndex(1)->GetDesc(&variables[1]);
        EXPECT_STREQ(variables[0].Name, first[program]);
        EXPECT_EQ(variables[0].StartOffset, 0u);
        EXPECT_EQ(variables[0].Size, 64u);
        EXPECT_STREQ(variables[1].Name, second[program]);
        EXPECT_EQ(variables[1].StartOffset, 64u);
        EXPECT_EQ(variables[1].Size, 64u);
    }
    // Each pixel stage's inputs must match its vertex stage's outputs in order and semantic. The
    // coloured program passes COLOUR before TEX, unlike the order of its vertex inputs.
    ExpectParameters(Reflect(stages[0]).Get(), true, {{"POSITION", 0}, {"TEX", 0}});
    ExpectParameters(Reflect(stages[0]).Get(), false, {{"SV_POSITION", 0}, {"TEX", 0}, {"TEX", 1}});
    ExpectParameters(Reflect(stages[1]).Get(), true, {{"SV_POSITION", 0}, {"TEX", 0}, {"TEX", 1}});
    ExpectParameters(Reflect(stages[2]).Get(), true, {{"POSITION", 0}, {"TEX", 0}, {"COLOUR", 0}});
    ExpectParameters(Reflect(stages[2]).Get(), false, {{"SV_POSITION", 0}, {"COLOUR", 0}, {"TEX", 0}});
    ExpectParameters(Reflect(stages[3]).Get(), true, {{"SV_POSITION", 0}, {"COLOUR", 0}, {"TEX", 0}});
    ExpectParameters(Reflect(stages[4]).Get(), true, {{"POSITION", 0}, {"TEX", 0}, {"TEX", 1}});
    ExpectParameters(Reflect(stages[4]).Get(), false, {{"SV_POSITION", 0}, {"TEX", 0}, {"TEX", 1}});
    ExpectParameters(Reflect(stages[5]).Get(), true, {{"SV_POSITION", 0}, {"TEX", 0}, {"TEX", 1}});
    // The pixel stages at indices 1, 3 and 5 each write a single colour target.
    for (int pixel = 1; pixel < 6; pixel += 2)
        ExpectParameters(Reflect(stages[pixel]).Get(), false, {{"SV_TARGET", 0}});
}

TEST(D3D11BuiltInStages, PixelStagesBindTheirTexturesAndSamplers)
{
    struct Binding {
        const char* name;
        D3D_SHADER_INPUT_TYPE type;
        UINT slot;
    };
    // The single-texture stages use one texture and one sampler at slot 0. The two-texture stage
    // binds two textures, a nearest sampler at slot 0 and a linear one at slot 1.
    const std::vector<Binding> single = {{"shaderTexture", D3D_SIT_TEXTURE, 0}, {"SampleType", D3D_SIT_SAMPLER, 0}};
    const std::vector<Binding> doubled = {{"shaderTexture0", D3D_SIT_TEXTURE, 0}, {"shaderTexture1", D3D_SIT_TEXTURE, 1},
                                          {"SampleType_nearest", D3D_SIT_SAMPLER, 0}, {"SampleType_linear", D3D_SIT_SAMPLER, 1}};
    const std::vector<Binding>* expected[3] = {&single, &single, &doubled};
    for (int program = 0; program < 3; ++program) {
        const Stage& stage = stages[2 * program + 1];
        SCOPED_TRACE(stage.name);
        ComRef<ID3D11ShaderReflection> reflection = Reflect(stage);
        ASSERT_TRUE(reflection);
        D3D11_SHADER_DESC description = {};
        reflection->GetDesc(&description);
        EXPECT_EQ(description.Version >> 16, 0u); // pixel shader
        // Pixel stages take no constant buffers; the matrices reach only the vertex stages.
        EXPECT_EQ(description.ConstantBuffers, 0u);
        for (const Binding& binding : *expected[program]) {
            D3D11_SHADER_INPUT_BIND_DESC bound = {};
            // Looks each binding up by the name the stage declares; a name that is not found stops
            // this program's check.
            ASSERT_EQ(reflection->GetResourceBindingDescByName(binding.name, &bound), S_OK) << binding.name;
            EXPECT_EQ(bound.Type, binding.type) << binding.name;
            EXPECT_EQ(bound.BindPoint, binding.slot) << binding.name;
        }
    }
}

// --- Programs of the caller's -------------------------------------------------------------------

// Accepted by Wine's own compiler: no discard, clip or derivatives.
const char* tintSource = R"(
cbuffer Constants : register(b0)
{
    matrix braxProjMatrix;
    matrix ModelMatrix;
    float4 tint;
};
struct VertexShaderInput { float4 position : POSITION; float2 tex0 : TEX0; };
struct PixelShaderInput { float4 position : SV_POSITION; float4 colour : COLOR0; };
PixelShaderInput VShader(VertexShaderInput input)
{
    PixelShaderInput output;
    output.position = mul(mul(input.position, ModelMatrix), braxProjMatrix);
    output.colour = tint;
    return output;
}
float4 PShader(PixelShaderInput input) : SV_TARGET
{
    return input.colour;
}
)";

const int W = D3D11TestDevice::WIDTH;
const int H = D3D11TestDevice::HEIGHT;

size_t Count(const std::string& text, const std::string& what)
{
    // Counts occurrences, overlapping ones included, because the search resumes one past each
    // match: "aa" occurs twice in "aaa".
    size_t n = 0;
    for (size_t at = 0; (at = text.find(what, at)) != std::string::npos; ++at)
        ++n;
    return n;
}

// Draws DrawRect's full-window quad through the bound program.
void DrawFullQuad(Graphics& graphics, Buffer* buffer, IndexBuffer* indices)
{
    // Refills the buffer with the full-window rectangle on every call. Unlock must come before
    // SetBuffer, because a buffer still locked when bound is not uploaded.
    FillRectQuad(static_cast<QuadVertex*>(buffer->Lock()), 0, 0, W, H, 0, 1, 0, 1);
    buffer->Unlock();
    graphics.SetBuffer(buffer);
    graphics.SetIndexBuffer(indices);
    graphics.Draw(POLYGON_TRIANGLES, 0, 2);
}

// Each test gets a fresh device with a cleared frame, a four-vertex quad buffer and a six-entry
// 16-bit index buffer, which DrawTinted and DrawFullQuad share.
class D3D11Programs : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(device.Graphics().GetDevice(), nullptr) << device.Log();
        device.Graphics().Clear(true, true);
        quad.reset(device.Graphics().CreateBuffer(quadVertexLayout, sizeof(QuadVertex), 4, true));
        indices.reset(device.Graphics().CreateIndexBuffer(INDEX_16, 6, true));
        memcpy(indices->Lock(), rectQuadIndices, sizeof(rectQuadIndices));
        indices->Unlock();
    }
    void TearDown() override
    {
        // Unbinds the buffers and the program so that nothing from this test stays bound while the
        // members and the device are destroyed.
        device.Graphics().SetBuffer(nullptr);
        device.Graphics().SetIndexBuffer(nullptr);
        device.Graphics().SetShader(nullptr);
    }
    // Binds the program, sets its tint and draws the full window with it.
    Rgba DrawTinted(Shader* shader, float r, float g, float b)
    {
        Graphics_d3d11& graphics = device.Graphics();
        graphics.SetShader(shader);
        graphics.Set2D(W, H);
        // For tintSource, the "tint" lookup gives 2 because its constant buffer declares tint
        // after the two matrices. The uniform is set only after SetShader has bound the program.
        shader->SetUniform(shader->GetUniformPosition("tint"), r, g, b, 1.0f);
        DrawFullQuad(graphics, quad.get(), indices.get());
        return device.Pixel(W / 2, H / 2);
    }

    D3D11TestDevice device;
    std::unique_ptr<Buffer> quad;
    std::unique_ptr<IndexBuffer> indices;
};

TEST_F(D3D11Programs, LoadCompilesHlslFilesAndUniformsReachTheDraw)
{
    device.Scratch().Write("tint.hlsl", tintSource);
    std::unique_ptr<Shader> shader(device.Graphics().LoadShader("tint.hlsl", "tint.hlsl"));
    ASSERT_NE(shader, nullptr);
    EXPECT_EQ(Count(device.Log(), "Warning"), 0u) << device.Log();
    // Positions follow the declaration order of the constant buffer.
    EXPECT_EQ(shader->GetUniformPosition("braxProjMatrix"), 0);
    EXPECT_EQ(shader->GetUniformPosition("ModelMatrix"), 1);
    EXPECT_EQ(shader->GetUniformPosition("tint"), 2);
    EXPECT_TRUE(Near(DrawTinted(shader.get(), 0, 1, 0), {0, 255, 0, 255}));

    // A coloured buffer bound while the caller's program is set leaves that program in place.
    std::unique_ptr<Buffer> coloured(device.Graphics().CreateBuffer(textVertexLayout, 36, 4, true));
    device.Graphics().SetBuffer(coloured.get());
    // DrawTinted rebinds the quad over the coloured buffer, so magenta here can only come from the
    // tint program.
    EXPECT_TRUE(Near(DrawTinted(shader.get(), 1, 0, 1), {255, 0, 255, 255}));

    // Names are matched exactly; a too-large value is refused and leaves the uniform as it was.
    EXPECT_EQ(shader->GetUniformPosition("modelmatrix"), -1);
    EXPECT_NE(device.Log().find("braxShader::GetUniformPosition() : Uniform not found! \"modelmatrix\""),
              std::string::npos);
    const float matrix[16] = {};
    // Sixteen floats do not fit the four-float tint at position 2, so the write is refused with a
    // log line.
    shader->SetUniform(2, matrix);
    EXPECT_NE(device.Log().find("braxShader::SetUniform() : Uniform size overflow!"), std::string::npos);
    // Position 3 lies past the three uniforms that tintSource declares.
    shader->SetUniform(3, 1.0f);
    EXPECT_NE(device.Log().find("braxShader::SetUniform() : Uniform not found!"), std::string::npos);
    device.Graphics().SetShader(shader.get());
    DrawFullQuad(device.Graphics(), quad.get(), indices.get());
    // The pixel is still the magenta from the last accepted tint, so neither refused call changed
    // the uniform.
    EXPECT_TRUE(Near(device.Pixel(W / 2, H / 2), {255, 0, 255, 255}));

    // The next frame's Clear goes back to the built-in programs.
    device.Graphics().Clear(true, true);
    device.Graphics().Set2D(W, H);
    std::unique_ptr<Texture> red(device.MakeTexture(1, 1, {0xFFFF0000}));
    // No program is set here, so red can only come from DrawRect's built-in program, which the
    // Clear restored.
    device.Graphics().DrawRect(red.get(), 0, 0, W, H, 0, 1, 0, 1);
    EXPECT_TRUE(Near(device.Pixel(W / 2, H / 2), {255, 0, 0, 255}));
}

TEST_F(D3D11Programs, LoadReportsFilesItCannotCompile)
{
    // The file's only content is an include of a file the scratch directory does not hold.
    device.Scratch().Write("include.hlsl", "#include \"other.hlsl\"\n");
    Shader* shader = device.Graphics().CreateShader();
    EXPECT_FALSE(shader->Load(SHADER_VERTEX, "missing.hlsl"));
    EXPECT_FALSE(shader->Load(SHADER_PIXEL, "include.hlsl")); // no include handler
    // The geometry stage reports success even for a missing file.
    EXPECT_TRUE(shader->Load(SHADER_GEOMETRY, "missing.hlsl"));
    const std::string log = device.Log();
    EXPECT_NE(log.find("braxShader::Load() : (Direct3D11 Warning) Failed to Compile Vertex Shader!"), std::string::npos);
    EXPECT_NE(log.find("braxShader::Load() : (Direct3D11 Warning) Failed to Compile Pixel Shader!"), std::string::npos);
    // With both compiles failed there is no vertex stage, so Finalize fails and logs that.
    EXPECT_FALSE(shader->Finalize());
    EXPECT_NE(device.Log().find("braxShader::Finalize() : (Direct3D11 Warning) Unable to Create vertex shader!"),
              std::string::npos);
    // CreateShader hands back a raw pointer, which the test deletes itself.
    delete shader;
}

TEST_F(D3D11Programs, CompileReadsCompiledFiles)
{
    // Compiled files made here with the system's compiler, then read back by the program.
    const struct {
        const char* entry;
        const char* profile;
        const char* file;
    } parts[2] = {{"VShader", "vs_4_0", "tint_vs.cso"}, {"PShader", "ps_4_0", "tint_ps.cso"}};
    for (const auto& part : parts) {
        ComRef<ID3DBlob> code;
        // Compiles tintSource's two entry points into vs_4_0 and ps_4_0 bytecode and writes each
        // to the scratch directory as a .cso file.
        ASSERT_EQ(D3DCompile(tintSource, strlen(tintSource), "tint", nullptr, nullptr, part.entry, part.profile, 0, 0,
                             code.Out(), nullptr),
                  S_OK);
        device.Scratch().Write(part.file, std::string(static_cast<const char*>(code->GetBufferPointer()),
                                                      code->GetBufferSize()));
    }
    std::unique_ptr<Shader> shader(device.Graphics().CreateShader());
    // Compile reads an already-compiled file, whereas Load compiles HLSL source.
    EXPECT_TRUE(shader->Compile(SHADER_VERTEX, "tint_vs.cso"));
    EXPECT_TRUE(shader->Compile(SHADER_PIXEL, "tint_ps.cso"));
    EXPECT_TRUE(shader->Compile(SHADER_GEOMETRY, "nothing.cso"));
    ASSERT_TRUE(shader->Finalize());
    // The yellow result shows that the tint uniform of the program built from compiled files
    // reached the draw.
    EXPECT_TRUE(Near(DrawTinted(shader.get(), 1, 1, 0), {255, 255, 0, 255}));

    // Missing files fail for each stage and log under Compile's own message.
    EXPECT_FALSE(shader->Compile(SHADER_VERTEX, "missing.cso"));
    EXPECT_FALSE(shader->Compile(SHADER_PIXEL, "missing.cso"));
    const std::string log = device.Log();
    EXPECT_NE(log.find("braxShader::Compile() : (Direct3D11 Warning) Failed to Compile Vertex Shader!"), std::string::npos);
    EXPECT_NE(log.find("braxShader::Compile() : (Direct3D11 Warning) Failed to Compile Pixel Shader!"), std::string::npos);
}

TEST_F(D3D11Programs, BuiltInStagesGiveUniformPositionsInReflectionOrder)
{
    // Builds programs directly from the built-in stage bytes, with no files involved.
    Shader_d3d11 single(&device.Graphics());
    EXPECT_TRUE(single.CompileFromMemory(SHADER_VERTEX, stages[0].bytes, static_cast<int>(stages[0].size)));
    EXPECT_TRUE(single.CompileFromMemory(SHADER_PIXEL, stages[1].bytes, static_cast<int>(stages[1].size)));
    ASSERT_TRUE(single.Finalize());
    // The positions match the order the reflection test found: the single program's projection is
    // at 0, and the two-texture program's model matrix is at 0.
    EXPECT_EQ(single.GetProjectionPosition(), 0);
    EXPECT_EQ(single.GetModelViewPosition(), 1);

    Shader_d3d11 doubled(&device.Graphics());
    doubled.CompileFromMemory(SHADER_VERTEX, stages[4].bytes, static_cast<int>(stages[4].size));
    doubled.CompileFromMemory(SHADER_PIXEL, stages[5].bytes, static_cast<int>(stages[5].size));
    ASSERT_TRUE(doubled.Finalize());
    EXPECT_EQ(doubled.GetModelViewPosition(), 0);
    EXPECT_EQ(doubled.GetProjectionPosition(), 1);

    // A null pointer with size 0 fails and logs the same message as Compile does for a file.
    EXPECT_FALSE(doubled.CompileFromMemory(SHADER_PIXEL, nullptr, 0));
    EXPECT_NE(device.Log().find("braxShader::Compile() : (Direct3D11 Warning) Failed to Compile Pixel Shader!"),
              std::string::npos);
}

} // namespace
