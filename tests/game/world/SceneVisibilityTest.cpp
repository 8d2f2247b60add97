#include "game/world/Scene.h"
#include "tests/support/FakeWeapons.h"
#include "tests/support/LevelFiles.h"
#include "tests/support/RecordingGraphics.h"
#include "tests/support/ScratchDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace braxGame;

namespace {

SceneMeshRecord Tile(int material, float x0, float x1, float z0, float z1)
{
    return Polygon(material, {{x0, 0, z0, 1}, {x0, 0, z1, 1}, {x1, 0, z1, 1}, {x1, 0, z0, 1}});
}

// A material of the picture "stone" with the second picture secondName; each picture is embedded
// the first time it is named and looked up by name afterwards.
SceneMaterialRecord Material(int id, bool embedStone, const char* secondName, bool embedSecond)
{
    SceneMaterialRecord material =
        embedStone ? EmbeddedMaterial(id, "stone", 0xFF808080u) : NamedMaterial(id, "stone");
    material.hasSecond = true; // its indices raw
    material.secondName = secondName;
    material.secondEmbedded = embedSecond;
    material.second = OneColour(0xFF00FF00u);
    return material;
}

// A 20 x 20 level around the origin cut into four visibility cells: 1 (x < 0, z < 0) sees itself
// and 2 (x > 0, z < 0); 2, 3 (x < 0, z > 0) and 4 see only themselves. One floor tile per
// material: material 0 in cell 1, 1 in cell 3, 2 and 3 in cell 2. Materials 0 to 2 share the
// second picture "moss", 3 has "rust".
std::string CellsSceneFile()
{
    SceneFile level;
    level.meshes = {Tile(0, -8, -2, -8, -2), Tile(1, -8, -2, 2, 8), Tile(2, 2, 8, -8, -5), Tile(3, 2, 8, -4, -2)};
    level.materials = {Material(0, true, "moss", true), Material(1, false, "moss", false),
                       Material(2, false, "moss", false), Material(3, false, "rust", true)};
    level.hasTree = true;
    level.tree = Node(0, -10, 10, -10, 10, {0x1F}, {
        Node(1, -10, 0, -10, 0, {0x6}),
        Node(2, 0, 10, -10, 0, {0x4}),
        Node(3, -10, 0, 0, 10, {0x8}),
        Node(4, 0, 10, 0, 10, {0x10}),
    });
    return SceneFileBytes(level);
}

struct CellsFixture : ::testing::Test {
    CellsFixture() : scene(2)
    {
        dir.Write("cells.braxScene", CellsSceneFile());
        EXPECT_TRUE(scene.LoadScene(&graphics, "cells.braxScene"));
        scene.cameraDirection = braxVector(0, 0, 1, 1);
        scene.cameraUp = braxVector(0, 1, 0, 1);
    }

    // Moves the camera, updates, draws, and returns the calls of the drawing.
    const std::vector<std::string>& DrawFrom(float x, float z)
    {
        scene.cameraPosition = braxVector(x, 1, z, 1);
        scene.Update(0.01f, &graphics, &weapons);
        graphics.ClearCalls();
        scene.Draw(&graphics);
        return graphics.Calls();
    }

    ScratchDir dir;
    RecordingGraphics graphics;
    FakeWeapons weapons;
    Scene scene;
};

TEST_F(CellsFixture, OnlyWhatTheCameraCellSeesIsDrawn)
{
    const struct {
        float x, z;
        int drawn;
        const char* visible;
    } cases[] = {
        {-5, -5, 3, "geomVisible: 3 / 4"},   // cell 1: its own tile and cell 2's two
        {-5, 5, 1, "geomVisible: 1 / 4"},    // cell 3: its own tile only
        {5, 5, 0, "geomVisible: 0 / 4"},     // cell 4: nothing
        {-4, -6, 3, "geomVisible: 3 / 4"},   // back in cell 1
        {50, 50, 4, "geomVisible: 4 / 4"},   // outside the tree: everything
    };
    for (const auto& c : cases) {
        const std::vector<std::string>& calls = DrawFrom(c.x, c.z);
        EXPECT_EQ(c.drawn, std::count(calls.begin(), calls.end(), "Draw(0, 0, 2)")) << c.x << ", " << c.z;
        graphics.ClearCalls();
        scene.DrawDebugStats(&graphics, 400);
        ASSERT_FALSE(graphics.Calls().empty());
        EXPECT_NE(std::string::npos, graphics.Calls()[0].find(c.visible)) << graphics.Calls()[0];
    }
}

TEST_F(CellsFixture, TheSecondPictureIsBoundFirstAfterASkippedBatchAndWhenItChanges)
{
    // The pictures: T1 stone, T2 moss, T3 rust. Unit 1 is bound for the first batch, after a batch
    // with nothing to draw and when the second picture changes; then cleared after the geometry.
    const struct {
        float x, z;
        std::vector<std::string> bound;
    } cases[] = {
        {50, 50, {"T2", "T3", "null"}},      // all four tiles: moss once, then rust
        {-5, -5, {"T2", "T2", "T3", "null"}}, // material 1 drew nothing: moss again after it
        {-5, 5, {"T2", "null"}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> bound;
        const std::string prefix = "SetTexture(0, 1, ";
        for (const std::string& call : DrawFrom(c.x, c.z))
            if (call.compare(0, prefix.size(), prefix) == 0 && (bound.empty() || bound.back() != "null"))
                bound.push_back(call.substr(prefix.size(), call.size() - prefix.size() - 1));
        EXPECT_EQ(c.bound, bound) << c.x << ", " << c.z;
    }
}

} // namespace
