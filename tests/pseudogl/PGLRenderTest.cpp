/*
 * Tests of PGLRender as a whole: pipeline count, setter results, matrix composition, clearing,
 * buffer sizes, copying out, merging by depth, and that the picture does not depend on the number
 * of pipelines. The equality tests render a deterministic scene with one pipeline, hash its colour
 * and depth buffers with _PictureHash or keep the caller's frame, and compare each count from 2 to
 * 9 against it. Any difference in how work is split between pipelines then shows up as a changed
 * result. Renderers are built either with nullptr, to supply their own buffer, or with a caller's
 * frame and pitch.
 */
#include "pseudogl/PGLRender.h"
#include "pseudogl/PGLSetUpQueue.h"
#include "tests/pseudogl/PGLTestHelpers.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <vector>

using braxGame::Matrix4;

namespace {

TEST(PGLRender, PipelineCountIsTheHardwareCountCappedAtEightAndAtLeastOne)
{
    // Zero is raised to one pipeline and 64 is capped at eight. Counts from 1 to 8 pass through
    // unchanged.
    EXPECT_EQ(PGLRender::PipelineCountFor(0), 1);
    EXPECT_EQ(PGLRender::PipelineCountFor(1), 1);
    EXPECT_EQ(PGLRender::PipelineCountFor(6), 6);
    EXPECT_EQ(PGLRender::PipelineCountFor(8), 8);
    EXPECT_EQ(PGLRender::PipelineCountFor(64), 8);
    // Without a count argument, the count comes from the machine, so only the range 1 to 8 can be
    // checked.
    PGLRender gl(4, 4, nullptr);
    EXPECT_GE(gl.GetPipelineCount(), 1);
    EXPECT_LE(gl.GetPipelineCount(), 8);
    EXPECT_EQ(PGLRender(4, 4, nullptr, 3).GetPipelineCount(), 3);
}

TEST(PGLRender, SettersReportDoneRefusedOrUnknown)
{
    PGLRender gl(8, 8, nullptr, 1);
    struct Case {
        int state, value, result;
    };
    // Refused values leave the earlier state in place. After the loop, depth test is still enabled
    // and projection still perspective, even though 2 and 7 were refused afterwards.
    const Case states[] = {
        {PGL_DEPTH_TEST, PGL_ENABLE, PGL_DONE},        {PGL_DEPTH_TEST, 2, PGL_VALUE_REFUSED},
        {PGL_DEPTH_WRITE, PGL_DISABLE, PGL_DONE},      {PGL_DEPTH_WRITE, -1, PGL_VALUE_REFUSED},
        {PGL_TEXTURE0_SWITCH, PGL_TEXTURE_ON, PGL_DONE}, {PGL_TEXTURE1_SWITCH, 0, PGL_VALUE_REFUSED},
        {PGL_PROJECTION_MODE, PGL_PERSPECTIVE, PGL_DONE}, {PGL_PROJECTION_MODE, 7, PGL_VALUE_REFUSED},
        {5, 0, PGL_UNKNOWN},                           {-1, 0, PGL_UNKNOWN},
    };
    for (const Case& c : states)
        EXPECT_EQ(gl.SetState(c.state, c.value), c.result) << c.state << " " << c.value;
    EXPECT_TRUE(gl.GetState().depthTest);
    EXPECT_TRUE(gl.GetState().Perspective());

    const float data[4] = {};
    EXPECT_EQ(gl.SetArray(PGL_SPRITE_OFFSET_ARRAY, data, 16, 2), PGL_DONE);
    EXPECT_EQ(gl.GetState().spriteOffsetArray.data, data);
    EXPECT_EQ(gl.SetArray(6, data, 16, 2), PGL_UNKNOWN);

    const uint16_t indices[3] = {0, 1, 2};
    EXPECT_EQ(gl.SetIndexArray(PGL_INDEX_16, indices, 2), PGL_DONE);
    // The refused index type keeps the index pointer set by the call before it, which the next
    // check confirms.
    EXPECT_EQ(gl.SetIndexArray(1, nullptr, 4), PGL_INDEX_TYPE_REFUSED);
    EXPECT_EQ(gl.GetState().indexData, indices);
    // A null index pointer is accepted and still changes the index type.
    EXPECT_EQ(gl.SetIndexArray(PGL_INDEX_32, nullptr, 4), PGL_DONE);
    EXPECT_EQ(gl.GetState().indexType, PGL_INDEX_32);

    EXPECT_EQ(gl.SetTexture(1, nullptr), PGL_DONE);
    EXPECT_EQ(gl.SetTexture(2, nullptr), PGL_UNKNOWN);
    EXPECT_EQ(gl.SetMatrix(3, Matrix4()), PGL_UNKNOWN);
}

TEST(PGLRender, ModelViewProjectionIsProjectionTimesViewTimesModel)
{
    PGLRender gl(8, 8, nullptr, 1);
    Matrix4 p, v, m;
    for (int i = 0; i < 16; ++i) {
        p[i] = static_cast<float>(i % 5) - 1.0f;
        v[i] = static_cast<float>((i * 7) % 3);
        m[i] = static_cast<float>(i) * 0.5f;
    }
    EXPECT_EQ(gl.SetMatrix(PGL_PROJECTION_MATRIX, p), PGL_DONE);
    EXPECT_EQ(gl.SetMatrix(PGL_VIEW_MATRIX, v), PGL_DONE);
    EXPECT_EQ(gl.SetMatrix(PGL_MODEL_MATRIX, m), PGL_DONE);
    // Matrix4::Multiply composes left to right, so the model matrix is applied first.
    const Matrix4 expected = p.Multiply(v).Multiply(m);
    for (int i = 0; i < 16; ++i)
        EXPECT_FLOAT_EQ(gl.GetState().modelViewProjection[i], expected[i]) << i;
    // The view-projection product P * V is kept as well and is spot-checked at element 5.
    EXPECT_FLOAT_EQ(gl.GetState().viewProjection[5], p.Multiply(v)[5]);
}

TEST(PGLRender, ClearSetsColourAndDepthSeparately)
{
    PGLRender gl(640, 480, nullptr, 1);
    // Sizes are in bytes: 640 * 480 pixels * 4 bytes = 1228800.
    EXPECT_EQ(gl.GetColourBufferSize(), 1228800u);
    EXPECT_EQ(gl.GetDepthBufferSize(), 1228800u);
    gl.Clear(true, true);
    gl.GetDepthBuffer()[7] = 1234;
    gl.GetColourBuffer()[7] = 99;
    // Clear(true, false) clears colour only. Colour is cleared to 0 and depth, as the first full
    // clear left it, to 0xFFFFFFFF.
    gl.Clear(true, false);
    EXPECT_EQ(gl.GetColourBuffer()[7], 0u);
    EXPECT_EQ(gl.GetDepthBuffer()[7], 1234u);
    EXPECT_EQ(gl.GetDepthBuffer()[8], 0xFFFFFFFFu);
}

// With a caller's buffer wider than the picture, a clear erases width pixels of each row, at
// its pitch, and leaves the rest of the row to the caller.
TEST(PGLRender, ClearErasesTheWidthOfEveryRowWhateverThePitch)
{
    const int width = 64, height = 64, pitch = 80;
    for (int pipelines : {1, 2, 8}) {
        std::vector<uint32_t> frame(static_cast<size_t>(pitch) * height, 0xAAAAAAAAu);
        PGLRender gl(width, height, frame.data(), pipelines);
        gl.SetPitch(pitch);
        gl.Clear(true, false);
        // The caller's frame is read only after Finish.
        gl.Finish();
        int wrong = 0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < pitch; ++x)
                wrong += frame[static_cast<size_t>(y) * pitch + x] != (x < width ? 0u : 0xAAAAAAAAu);
        EXPECT_EQ(wrong, 0) << pipelines << " pipelines";
    }
}

// 2^29 pixels: four bytes each are more than an int holds (the getters of such a frame return
// this; a frame that large is not allocated here).
TEST(PGLRender, BufferSizesOfAVeryLargeFrameAreWhole)
{
    // 32768 * 16384 is 2^29 pixels, and at 4 bytes each that is 2^31 bytes, one more than the
    // largest 32-bit int.
    EXPECT_EQ(PGLRender::BufferBytes(32768, 16384), size_t{1} << 31);
    EXPECT_EQ(PGLRender::BufferBytes(640, 480), 1228800u);
}

TEST(PGLRender, EmptyAndUnknownDrawsReturnDoneAndChangeNothing)
{
    PGLRender gl(16, 16, nullptr, 4);
    gl.Clear(true, true);
    PixelVertices v(16, 16);
    v.Add(0, 0);
    v.Add(0, 16);
    v.Add(16, 0);
    v.Bind(gl);
    EXPECT_EQ(gl.Draw(PGL_TRIANGLES, 0, 0), PGL_DONE);
    // Draw kind 7 is not a primitive kind, yet the call still reports PGL_DONE and draws nothing.
    EXPECT_EQ(gl.Draw(7, 0, 1), PGL_DONE);
    EXPECT_EQ(CoveredPixels(gl), 0);
    EXPECT_EQ(gl.Draw(PGL_TRIANGLES, 0, 1), PGL_DONE);
    EXPECT_GT(CoveredPixels(gl), 0);
}

TEST(PGLRender, CallerBufferPitchAndCopiesOut)
{
    std::vector<uint32_t> frame(4 * 2, 0);
    PGLRender gl(4, 2, frame.data(), 1);
    // With a caller's buffer, the renderer writes into it directly, and the pitch starts at the
    // width.
    EXPECT_EQ(gl.GetColourBuffer(), frame.data());
    EXPECT_EQ(gl.GetPitch(), 4);
    for (int i = 0; i < 8; ++i)
        frame[i] = static_cast<uint32_t>(i + 1);

    std::vector<uint32_t> same(8, 0);
    gl.CopyColourBuffer(same.data(), 4, 2, 4);
    EXPECT_EQ(same, frame);

    // Twice as large: each pixel twice in a row, each row twice; the pitch's extra column kept.
    std::vector<uint32_t> large(9 * 4, 77);
    // The last argument is the destination pitch. With a pitch of 9 for a width of 8, column 8 of
    // each row is left at 77.
    gl.CopyColourBuffer(large.data(), 8, 4, 9);
    const std::vector<uint32_t> expected = {1, 1, 2, 2, 3, 3, 4, 4, 77, 1, 1, 2, 2, 3, 3, 4, 4, 77,
                                            5, 5, 6, 6, 7, 7, 8, 8, 77, 5, 5, 6, 6, 7, 7, 8, 8, 77};
    EXPECT_EQ(large, expected);
}

TEST(PGLRender, MergeByDepthTakesNearerOrEqualPixelsAndCopyStateKeepsTheFrame)
{
    PGLRender a(2, 1, nullptr, 1), b(2, 1, nullptr, 1);
    a.GetDepthBuffer()[0] = 10, a.GetDepthBuffer()[1] = 10;
    a.GetColourBuffer()[0] = 1, a.GetColourBuffer()[1] = 1;
    b.GetDepthBuffer()[0] = 10, b.GetDepthBuffer()[1] = 11;
    b.GetColourBuffer()[0] = 2, b.GetColourBuffer()[1] = 2;
    // Pixel 0 has equal depth 10 in both renderers and takes b's colour 2. Pixel 1 is nearer in a
    // (10 against 11) and keeps 1.
    a.MergeByDepth(&b);
    EXPECT_EQ(a.GetColourBuffer()[0], 2u);
    EXPECT_EQ(a.GetColourBuffer()[1], 1u);

    b.SetState(PGL_DEPTH_TEST, PGL_ENABLE);
    Matrix4 m;
    m[3] = 5;
    b.SetMatrix(PGL_MODEL_MATRIX, m);
    // CopyState brings over b's switches and matrices but not b's buffers, so a keeps drawing into
    // its own frame.
    a.CopyState(&b);
    EXPECT_TRUE(a.GetState().depthTest);
    // b's projection and view were never set, so element 3 of the combined matrix is expected to
    // be the 5 put into the model matrix.
    EXPECT_EQ(a.GetState().modelViewProjection[3], 5.0f);
    EXPECT_NE(a.GetState().colourBuffer, b.GetState().colourBuffer);
}

// FNV-1a over the colour and the depth buffer.
uint64_t _PictureHash(PseudoGL& gl)
{
    // These are the 64-bit FNV offset basis and prime. Each word is XORed in and then multiplied.
    uint64_t hash = 1469598103934665603ull;
    auto mix = [&](const uint32_t* words, int count) {
        for (int i = 0; i < count; ++i)
            hash = (hash ^ words[i]) * 1099511628211ull;
    };
    // The hash reads width * height words, which covers these renderer-owned buffers, whose rows
    // are exactly one width apart.
    mix(gl.GetColourBuffer(), gl.GetWidth() * gl.GetHeight());
    mix(gl.GetDepthBuffer(), gl.GetWidth() * gl.GetHeight());
    return hash;
}

// A scene that exercises every span routine, quads, sprites, indices and clipping.
uint64_t _RenderScene(int pipelines, int* covered = nullptr)
{
    const int width = 150, height = 97;
    PGLRender gl(width, height, nullptr, pipelines);
    gl.Clear(true, true);
    std::mt19937 random(99);
    auto uniform = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(random); };

    std::vector<uint32_t> texels(64 * 32);
    for (uint32_t& t : texels)
        t = static_cast<uint32_t>(random()) | 0x20000000u;
    std::unique_ptr<PseudoGLTexture2D> t0(gl.CreateTexture(64, 32, texels.data(), 32));
    std::unique_ptr<PseudoGLTexture2D> t1(gl.CreateTexture(16, 16, texels.data(), 32));
    t0->BuildMipmaps();

    // Vertices: x, y, z, w; colour; two texture coordinate pairs; sprite size.
    const int vertexCount = 600;
    std::vector<float> data(static_cast<size_t>(vertexCount) * 14);
    for (int i = 0; i < vertexCount; ++i) {
        float* v = &data[static_cast<size_t>(i) * 14];
        const float w = uniform(0.5f, 3.0f);
        // Positions are in clip space with w from 0.5 to 3. x and y reach 1.4 w and z falls to
        // -0.3 w, so some vertices lie outside the visible range.
        v[0] = uniform(-1.4f, 1.4f) * w, v[1] = uniform(-1.4f, 1.4f) * w, v[2] = uniform(-0.3f, 1.0f) * w, v[3] = w;
        v[4] = uniform(0, 1), v[5] = uniform(0, 1), v[6] = uniform(0, 1), v[7] = uniform(0.2f, 1);
        v[8] = uniform(-2, 2), v[9] = uniform(-2, 2), v[10] = uniform(-1, 1), v[11] = uniform(-1, 1);
        v[12] = uniform(0.05f, 0.5f), v[13] = uniform(0.05f, 0.5f);
    }
    std::vector<uint32_t> indices(vertexCount);
    for (int i = 0; i < vertexCount; ++i)
        indices[i] = static_cast<uint32_t>((i * 7) % vertexCount);
    gl.SetArray(PGL_POSITION_ARRAY, &data[0], 56, 4);
    gl.SetArray(PGL_COLOUR_ARRAY, &data[4], 56, 4);
    gl.SetArray(PGL_TEXCOORD0_ARRAY, &data[8], 56, 2);
    gl.SetArray(PGL_TEXCOORD1_ARRAY, &data[10], 56, 2);
    gl.SetArray(PGL_SPRITE_SIZE_ARRAY, &data[12], 56, 2);

    struct Pass {
        PseudoGLTexture2D* unit0;
        PseudoGLTexture2D* unit1;
        int depth, mode, kind;
    };
    const Pass passes[] = {
        {nullptr, nullptr, PGL_DISABLE, PGL_ORTHOGRAPHIC, PGL_TRIANGLES},
        {t0.get(), nullptr, PGL_DISABLE, PGL_ORTHOGRAPHIC, PGL_TRIANGLES},
        {t0.get(), nullptr, PGL_DISABLE, PGL_PERSPECTIVE, PGL_QUADS},
        {t0.get(), nullptr, PGL_ENABLE, PGL_ORTHOGRAPHIC, PGL_TRIANGLES},
        {t0.get(), nullptr, PGL_ENABLE, PGL_PERSPECTIVE, PGL_TRIANGLES},
        {t0.get(), t1.get(), PGL_ENABLE, PGL_ORTHOGRAPHIC, PGL_QUADS},
        {t0.get(), t1.get(), PGL_ENABLE, PGL_PERSPECTIVE, PGL_TRIANGLES},
        {nullptr, nullptr, PGL_ENABLE, PGL_PERSPECTIVE, PGL_TRIANGLES},
        {t1.get(), t0.get(), PGL_DISABLE, PGL_PERSPECTIVE, PGL_TRIANGLES},
        {t0.get(), nullptr, PGL_ENABLE, PGL_ORTHOGRAPHIC, PGL_SPRITES},
        {t0.get(), t1.get(), PGL_ENABLE, PGL_ORTHOGRAPHIC, PGL_SPRITES},
    };
    int pass = 0;
    for (const Pass& p : passes) {
        gl.SetTexture(0, p.unit0);
        gl.SetTexture(1, p.unit1);
        gl.SetState(PGL_DEPTH_TEST, p.depth);
        gl.SetState(PGL_PROJECTION_MODE, p.mode);
        // Odd passes draw through the index array and even passes draw directly.
        gl.SetIndexArray(PGL_INDEX_32, pass % 2 ? indices.data() : nullptr, 4);
        const int perPrimitive = p.kind == PGL_TRIANGLES ? 3 : (p.kind == PGL_QUADS ? 4 : 1);
        // Each pass starts 4 vertices further on and draws a quarter of the primitives left. For
        // example, pass 2 draws quads (600 - 8) / 4 / 4 = 37 of them.
        gl.Draw(p.kind, pass * 4, (vertexCount - pass * 4) / perPrimitive / 4);
        ++pass;
    }
    if (covered)
        *covered = CoveredPixels(gl);
    return _PictureHash(gl);
}

// Thousands of overlapping triangles one to four rows tall at sub-pixel places, in one draw per
// span routine kind, some reaching past the buffer edges or behind the near plane: most of them
// fall on the rows of only a few pipelines.
uint64_t _RenderSmallTriangles(int pipelines, int triangleCount, int* covered = nullptr)
{
    const int width = 96, height = 61;
    PGLRender gl(width, height, nullptr, pipelines);
    gl.Clear(true, true);
    std::mt19937 random(7);
    auto uniform = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(random); };
    std::vector<uint32_t> texels(32 * 32);
    for (uint32_t& t : texels)
        t = static_cast<uint32_t>(random()) | 0x20000000u;
    std::unique_ptr<PseudoGLTexture2D> texture(gl.CreateTexture(32, 32, texels.data(), 32));
    texture->BuildMipmaps();

    // x, y, z, w; colour; texture coordinates.
    std::vector<float> data;
    for (int i = 0; i < triangleCount; ++i) {
        const float cx = uniform(-1.1f, 1.1f), cy = uniform(-1.1f, 1.1f);
        const float size = uniform(0.5f, 4.0f) * 2.0f / static_cast<float>(height);
        // Every 50th triangle gets z down to -0.2 w, which per the function's comment puts it
        // behind the near plane.
        const float nearZ = i % 50 == 0 ? -0.2f : 0.1f;
        for (int v = 0; v < 3; ++v) {
            const float w = uniform(0.8f, 1.5f);
            data.insert(data.end(), {(cx + uniform(-size, size)) * w, (cy + uniform(-size, size)) * w,
                                     uniform(nearZ, 1.0f) * w, w, uniform(0, 1), uniform(0, 1), uniform(0, 1), 1,
                                     uniform(0, 1), uniform(0, 1)});
        }
    }
    gl.SetArray(PGL_POSITION_ARRAY, &data[0], 40, 4);
    gl.SetArray(PGL_COLOUR_ARRAY, &data[4], 40, 4);
    gl.SetArray(PGL_TEXCOORD0_ARRAY, &data[8], 40, 2);
    struct Pass {
        PseudoGLTexture2D* unit0;
        int depth, mode, kind;
    };
    const Pass passes[] = {
        {texture.get(), PGL_ENABLE, PGL_PERSPECTIVE, PGL_TRIANGLES},
        {nullptr, PGL_DISABLE, PGL_ORTHOGRAPHIC, PGL_TRIANGLES},
        {texture.get(), PGL_ENABLE, PGL_ORTHOGRAPHIC, PGL_QUADS},
    };
    // The 3 * triangleCount vertices are split into three passes of triangleCount vertices,
    // rounded down to a multiple of 3. For example, 3000 gives 1000 triangles or 750 quads per
    // pass. Quads regroup the same vertices four at a time.
    const int perPass = triangleCount / 3 * 3;
    int pass = 0;
    for (const Pass& p : passes) {
        gl.SetTexture(0, p.unit0);
        gl.SetState(PGL_DEPTH_TEST, p.depth);
        gl.SetState(PGL_PROJECTION_MODE, p.mode);
        const int perPrimitive = p.kind == PGL_TRIANGLES ? 3 : 4;
        gl.Draw(p.kind, pass * perPass, perPass / perPrimitive);
        ++pass;
    }
    if (covered)
        *covered = CoveredPixels(gl);
    return _PictureHash(gl);
}

TEST(PGLRender, PictureIsTheSameForEveryPipelineCount)
{
    int covered = 0;
    const uint64_t single = _RenderScene(1, &covered);
    // This requires more than three quarters of the 150 by 97 frame to be covered, so the
    // comparison means something.
    EXPECT_GT(covered, 150 * 97 * 3 / 4);
    // Nine pipelines is one past the cap of eight checked above.
    for (int pipelines = 2; pipelines <= 9; ++pipelines)
        EXPECT_EQ(_RenderScene(pipelines), single) << pipelines << " pipelines";
}

TEST(PGLRender, SmallTrianglesGiveTheSamePictureForEveryPipelineCount)
{
    // The longer scene draws more triangles and quads at once than the ring of shared set-ups holds.
    for (int triangles : {3000, 3 * PGLSetUpQueue::Chunks * PGLSetUpQueue::PrimitivesPerChunk(2) + 100}) {
        int covered = 0;
        // The single-pipeline picture is the reference for every other count.
        const uint64_t single = _RenderSmallTriangles(1, triangles, &covered);
        EXPECT_GT(covered, 96 * 61 / 2);
        for (int pipelines = 2; pipelines <= 9; ++pipelines)
            EXPECT_EQ(_RenderSmallTriangles(pipelines, triangles), single) << pipelines << " pipelines";
    }
}

// Many tiny draws in a row (triangles, now and then quads) hand over between the caller and the
// workers in every order; now and then a clear, or a draw of few but large triangles, goes to
// every slot. The caller's buffer is wider than the picture.
std::vector<uint32_t> _ManySmallDraws(int pipelines)
{
    const int size = 64, pitch = 80;
    std::vector<uint32_t> frame(static_cast<size_t>(pitch) * size, 0x55555555u);
    PGLRender gl(size, size, frame.data(), pipelines);
    gl.SetPitch(pitch);
    gl.SetState(PGL_DEPTH_TEST, PGL_ENABLE);
    PixelVertices v(size, size);
    for (int i = 0; i < 600; ++i) {
        // Each triangle is an 8 pixel right triangle with its corner at x = (i * 13) % 56 and y =
        // (i * 29) % 56, kept inside the 64 pixel frame. Its depth is one of seven steps from 0.05
        // to 0.8, so the depth test resolves the overlaps.
        const float x = static_cast<float>((i * 13) % 56), y = static_cast<float>((i * 29) % 56);
        const float z = static_cast<float>(i % 7) / 8.0f + 0.05f;
        // Only the first vertex carries a colour, and that is the colour the flat fill uses.
        v.Add(x, y, z, 0, 0, 0xFF000000u | static_cast<uint32_t>(i * 2654435761u >> 8));
        v.Add(x, y + 8, z);
        v.Add(x + 8, y + 8, z);
    }
    // The two large triangles nearly fill the frame and are drawn after vertex 1800.
    for (int i = 0; i < 2; ++i) {
        v.Add(0.5f, 1.5f + i, 0.5f, 0, 0, 0xFF000000u | (0x4080C0u << i));
        v.Add(1.5f + i, 63.5f);
        v.Add(62.5f, 60.5f - i);
    }
    v.Bind(gl);
    for (int i = 0; i < 600; ++i) {
        // A full clear happens at draws 0, 200 and 400, so the leftover 0x55555555 is replaced
        // before the first draw.
        if (i % 200 == 0)
            gl.Clear(true, true);
        gl.Draw(PGL_TRIANGLES, 3 * i, 1);
        if (i % 50 == 25)
            gl.Draw(PGL_QUADS, 3 * i, 2);
        if (i % 100 == 99)
            gl.Draw(PGL_TRIANGLES, 3 * 600, 2);
    }
    gl.Finish();
    // The whole frame is returned, pitch padding included, so writes into columns 64 to 79 would
    // also differ between counts.
    return frame;
}

TEST(PGLRender, ManySmallDrawsGiveTheSamePictureOnEveryPipelineCount)
{
    const std::vector<uint32_t> single = _ManySmallDraws(1);
    for (int pipelines = 2; pipelines <= 9; ++pipelines)
        EXPECT_EQ(_ManySmallDraws(pipelines), single) << pipelines << " pipelines";
}

TEST(PGLRender, DestroyingIdleAndBusyRenderersStopsTheirPipelines)
{
    for (int i = 0; i < 20; ++i) {
        // Eight pipelines are used. Odd iterations destroy the renderer right after a draw without
        // calling Finish, and even iterations destroy it idle.
        PGLRender gl(32, 32, nullptr, 8);
        if (i % 2) {
            PixelVertices v(32, 32);
            v.Add(0, 0);
            v.Add(0, 32);
            v.Add(32, 0);
            v.Bind(gl);
            gl.Draw(PGL_TRIANGLES, 0, 1);
        }
    }
    // This deletes the renderer through the PseudoGL interface. The test has no expectations and
    // passes when every destruction returns.
    std::unique_ptr<PseudoGL> viaInterface(new PGLRender(8, 8, nullptr, 2));
    viaInterface.reset();
}

} // namespace
