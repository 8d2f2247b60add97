#include "pseudogl/PGLPipeline.h"
#include "pseudogl/PGLRender.h"
#include "tests/pseudogl/PGLTestHelpers.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <utility>
#include <vector>

using braxGame::braxVector;

namespace {

PGLTriangle _Triangle(float z0, float z1, float z2)
{
    PGLTriangle t;
    const float z[3] = {z0, z1, z2};
    for (int v = 0; v < 3; ++v) {
        t.position[v] = braxVector(static_cast<float>(v), static_cast<float>(2 * v), z[v], 1.0f + z[v]);
        t.colour[v] = braxVector(0.1f * v, 0, 0, 1);
        t.texCoord0[v] = braxVector(static_cast<float>(v), -static_cast<float>(v), 0, 1);
        t.texCoord1[v] = braxVector(10.0f * v, 0, 0, 1);
    }
    return t;
}

TEST(PGLPipeline, NearPlaneClipping)
{
    PGLTriangle out[2];
    EXPECT_EQ(PGLPipeline::ClipNearPlane(_Triangle(0, -1, 0), out), 0);
    EXPECT_EQ(PGLPipeline::ClipNearPlane(_Triangle(-2, -1, -3), out), 0);

    ASSERT_EQ(PGLPipeline::ClipNearPlane(_Triangle(1, 2, 3), out), 1);
    EXPECT_EQ(out[0].position[2].z, 3.0f);

    // Vertex 1 behind (z = -1) with vertex 0 at z = 1 and vertex 2 at z = 1: the cuts lie halfway.
    const PGLTriangle one = _Triangle(1, -1, 1);
    ASSERT_EQ(PGLPipeline::ClipNearPlane(one, out), 2);
    // First: slot 1 = cut on the edge from vertex 2 to vertex 1; second: slot 1 = cut from 0 to 1
    // and slot 2 takes the first cut's position with its own colour.
    EXPECT_EQ(out[0].position[1].z, 0.0f);
    EXPECT_FLOAT_EQ(out[0].position[1].x, 1.5f);
    EXPECT_FLOAT_EQ(out[0].position[1].w, 1.0f);
    EXPECT_FLOAT_EQ(out[0].texCoord0[1].x, 1.5f);
    EXPECT_FLOAT_EQ(out[0].texCoord1[1].x, 15.0f);
    EXPECT_EQ(out[0].colour[1].x, one.colour[1].x);
    EXPECT_FLOAT_EQ(out[1].position[1].x, 0.5f);
    EXPECT_EQ(out[1].position[1].z, 0.0f);
    EXPECT_EQ(out[1].colour[1].x, one.colour[1].x);
    EXPECT_FLOAT_EQ(out[1].position[2].x, 1.5f);
    EXPECT_EQ(out[1].colour[2].x, one.colour[2].x);
    EXPECT_EQ(out[1].position[0].x, 0.0f);

    // Two behind: the inside vertex keeps its slot and the others move onto it.
    struct Case {
        float z0, z1, z2;
        int inside;
    };
    const Case twoBehind[] = {{1, -1, -1, 0}, {-1, 1, -1, 1}, {-1, -1, 1, 2}};
    for (const Case& c : twoBehind) {
        const PGLTriangle t = _Triangle(c.z0, c.z1, c.z2);
        ASSERT_EQ(PGLPipeline::ClipNearPlane(t, out), 1);
        for (int slot = 0; slot < 3; ++slot) {
            if (slot == c.inside) {
                EXPECT_EQ(out[0].position[slot].z, t.position[slot].z);
            } else {
                EXPECT_EQ(out[0].position[slot].z, 0.0f);
                EXPECT_FLOAT_EQ(out[0].position[slot].x, 0.5f * (t.position[slot].x + t.position[c.inside].x));
            }
        }
    }
}

TEST(PGLPipeline, TransformDividesByWAndKeepsOneOverW)
{
    PGLRender gl(8, 8, nullptr, 1);
    PGLRenderState state = gl.GetState();
    const float positions[] = {2, 4, 1, 2, -2, 2, 0.5f, 0.5f, 0, 0, 2, 4};
    state.positionArray = {positions, 16, 4};
    PGLPipeline pipeline;
    pipeline._SetState(state);
    PGLTriangle out[2];
    const unsigned vertices[3] = {0, 1, 2};
    ASSERT_EQ(pipeline._TransformTriangle(vertices, out), 1);
    EXPECT_FLOAT_EQ(out[0].position[0].x, 1.0f);
    EXPECT_FLOAT_EQ(out[0].position[0].y, 2.0f);
    EXPECT_FLOAT_EQ(out[0].position[0].z, 0.5f);
    EXPECT_FLOAT_EQ(out[0].position[0].w, 0.5f);
    EXPECT_FLOAT_EQ(out[0].position[1].x, -4.0f);
    EXPECT_FLOAT_EQ(out[0].position[2].w, 0.25f);
    // Missing arrays give white and zero texture coordinates.
    EXPECT_EQ(out[0].colour[2].x, 1.0f);
    EXPECT_EQ(out[0].texCoord0[2].y, 0.0f);
}

TEST(PGLPipeline, QuadsSplitIntoQ0Q1Q2AndQ2Q3Q0)
{
    // A square whose four corners have four colours: flat colouring shows which corner is
    // each triangle's vertex 0. Indices reorder the corners.
    PGLRender gl(16, 16, nullptr, 2);
    gl.Clear(true, true);
    PixelVertices v(16, 16);
    v.Add(16, 0, 0.5f, 0, 0, 0xFF0000FFu);  // 0 top right, blue
    v.Add(0, 0, 0.5f, 0, 0, 0xFF00FF00u);   // 1 top left, green
    v.Add(0, 16, 0.5f, 0, 0, 0xFFFF0000u);  // 2 bottom left, red
    v.Add(16, 16, 0.5f, 0, 0, 0xFFFFFFFFu); // 3 bottom right, white
    v.Bind(gl);
    const uint16_t indices[] = {1, 2, 3, 0};
    gl.SetIndexArray(PGL_INDEX_16, indices, 2);
    gl.Draw(PGL_QUADS, 0, 1);
    // (1, 2, 3) is the lower-left half in green, (3, 0, 1) the upper-right half in white.
    EXPECT_EQ(PixelAt(gl, 2, 12), 0xFF00FF00u);
    EXPECT_EQ(PixelAt(gl, 12, 2), 0xFFFFFFFFu);
    EXPECT_EQ(CoveredPixels(gl), 256);
}

TEST(PGLPipeline, SpritesBehindTheNearPlaneAreNotDrawn)
{
    PGLRender gl(16, 16, nullptr, 1);
    gl.Clear(true, true);
    const float positions[] = {0, 0, 0, 1, 0, 0, -0.5f, 1, 0, 0, 0.5f, 1};
    const float sizes[] = {0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f};
    gl.SetArray(PGL_POSITION_ARRAY, positions, 16, 4);
    gl.SetArray(PGL_SPRITE_SIZE_ARRAY, sizes, 8, 2);
    gl.Draw(PGL_SPRITES, 0, 2);
    EXPECT_EQ(CoveredPixels(gl), 0);
    gl.Draw(PGL_SPRITES, 2, 1);
    EXPECT_EQ(CoveredPixels(gl), 16);
}

// A frame of width x height words whose colour starts at colourWord, with a state drawing into it.
struct SmallFrame {
    int width, height;
    std::vector<uint32_t> colour, depth;
    PGLRenderState state;
    SmallFrame(int w, int h, uint32_t colourWord)
        : width(w), height(h), colour(static_cast<size_t>(w) * h, colourWord), depth(static_cast<size_t>(w) * h, 0u)
    {
        state.width = state.pitch = width;
        state.height = height;
        state.halfWidth = width / 2;
        state.halfHeight = height / 2;
        state.colourBuffer = colour.data();
        state.depthBuffer = depth.data();
    }
    void RecordClear(PGLCommandQueue& commands, bool clearColour = true, bool clearDepth = false) const
    {
        PGLCommand& clear = commands.Next();
        clear.type = PGLCommand::CLEAR;
        clear.colour = clearColour;
        clear.depth = clearDepth;
        clear.state = state;
        commands.Publish(commands.AllSlots(), true);
    }
    // A quad of vertices [4 quad, 4 quad + 4) of the state's arrays, each pipeline setting it up.
    void RecordQuad(PGLCommandQueue& commands, int quad) const
    {
        PGLCommand& draw = commands.Next();
        draw.type = PGLCommand::DRAW;
        draw.kind = PGL_QUADS;
        draw.start = 4 * quad;
        draw.count = 1;
        draw.state = state;
        commands.Publish(commands.AllSlots(), true);
    }
};

} // namespace

// A slot of rows is run by one holder at a time: while a pipeline holds it (one that lost its CPU,
// say) nobody else runs it, and a slot left behind without a holder is run by any pipeline that
// asks, for that slot's rows only.
TEST(PGLPipeline, ASlotIsRunByItsHolderOnlyAndAFreeOneByAnyPipeline)
{
    SmallFrame frame(4, 4 * PGLRasterizer::BandRows, 0xAAAAAAAAu);
    const int width = frame.width, height = frame.height;
    std::vector<uint32_t>& colour = frame.colour;
    PGLCommandQueue commands(2);
    PGLSetUpQueue setUps;
    PGLPipeline helper;
    helper.SetSlotCount(2);
    helper.SetQueues(&commands, &setUps, true);
    frame.RecordClear(commands);

    // Rows of band b belong to slot b mod 2.
    auto cleared = [&](int slot) {
        for (int y = 0; y < height; ++y)
            if (y / PGLRasterizer::BandRows % 2 == slot && colour[static_cast<size_t>(y * width)] != 0u)
                return false;
        return true;
    };
    ASSERT_TRUE(commands.TryHold(0));
    EXPECT_FALSE(helper.RunSlot(0));
    EXPECT_TRUE(helper.RunSlot(1));
    EXPECT_EQ(commands.RanOf(1), 1u);
    EXPECT_EQ(commands.RanOf(0), 0u);
    EXPECT_TRUE(cleared(1));
    EXPECT_EQ(colour[0], 0xAAAAAAAAu);
    commands.Release(0);
    EXPECT_TRUE(helper.RunSlot(0));
    EXPECT_TRUE(cleared(0));
    EXPECT_TRUE(commands.Finished());
    EXPECT_FALSE(helper.RunSlot(1)); // nothing left to run
}

// The waiting caller runs a slot only up to the command it waits for. The pipeline, parked while
// the caller held the slot, must then be woken for the rest: nothing else would wake it. (Waits
// at most ten seconds for what takes microseconds, so that the fault fails rather than hangs.)
TEST(PGLPipeline, AWorkerTakesOverWhatTheCallerLeftOfASlot)
{
    SmallFrame frame(4, PGLRasterizer::BandRows, 0xAAAAAAAAu);
    PGLCommandQueue commands(1);
    PGLSetUpQueue setUps;
    PGLPipeline worker, caller;
    for (PGLPipeline* p : {&worker, &caller})
        p->SetQueues(&commands, &setUps, false);
    worker.StartThread(0);
    ASSERT_TRUE(commands.TryHold(0));
    for (int i = 0; i < 3; ++i)
        frame.RecordClear(commands);
    std::this_thread::sleep_for(std::chrono::milliseconds(50)); // the worker finds it held, and parks
    commands.Release(0);
    EXPECT_TRUE(caller.RunSlot(0, 1));
    for (int i = 0; i < 10000 && commands.RanOf(0) < 3; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(commands.RanOf(0), 3u);
}

// The caller waiting for the first draws of a frame finds the slot behind and free, and loses its
// CPU before it holds it; meanwhile a pipeline runs every command handed over. When the caller's
// hold then succeeds, the slot must stay as far as the pipeline took it: run again, the red quad
// behind the blue one would be drawn over it once the depth is cleared.
TEST(PGLPipeline, ASlotRunPastWhatTheCallerWaitsForIsNotRunAgain)
{
    SmallFrame frame(8, PGLRasterizer::BandRows, 0u);
    PixelVertices quads(frame.width, frame.height);
    const float w = static_cast<float>(frame.width), h = static_cast<float>(frame.height);
    for (const auto& [z, colour] : {std::pair<float, uint32_t>{0.25f, 0xFF0000FFu}, {0.75f, 0xFFFF0000u}})
        for (const auto& [x, y] : {std::pair<float, float>{0, 0}, {0, h}, {w, h}, {w, 0}})
            quads.Add(x, y, z, 0, 0, colour);
    frame.state.depthTest = true;
    frame.state.positionArray = {quads.positions.data(), 16, 4};
    frame.state.colourArray = {quads.colours.data(), 16, 4};
    PGLCommandQueue commands(1);
    PGLSetUpQueue setUps;
    PGLPipeline pipeline, caller;
    for (PGLPipeline* p : {&pipeline, &caller})
        p->SetQueues(&commands, &setUps, false);
    frame.RecordClear(commands, true, true);
    frame.RecordQuad(commands, 0); // blue, in front
    const uint64_t waitedFor = commands.Recorded();
    frame.RecordQuad(commands, 1); // red, behind
    frame.RecordClear(commands, false, true);

    ASSERT_LT(commands.RanOf(0), waitedFor);
    ASSERT_TRUE(commands.IsFree(0));
    EXPECT_TRUE(pipeline.RunSlot(0));
    ASSERT_EQ(commands.RanOf(0), 4u);
    const std::vector<uint32_t> picture = frame.colour;
    EXPECT_EQ(picture[0], 0xFF0000FFu);
    ASSERT_TRUE(commands.TryHold(0));
    EXPECT_FALSE(caller.RunHeld(0, waitedFor));
    EXPECT_EQ(commands.RanOf(0), 4u);
    EXPECT_FALSE(commands.IsFree(0));
    EXPECT_FALSE(pipeline.RunSlot(0));
    EXPECT_EQ(frame.colour, picture);
}
