#include "game/world/SceneBatch.h"
#include "game/world/SceneMaterial.h"
#include "game/world/SceneMesh.h"
#include "game/world/SceneObject.h"
#include "tests/support/RecordingGraphics.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace braxGame;

namespace {

// A mesh of n vertices whose floats are (first + vertex) in every slot, with the given indices.
SceneMesh Mesh(int material, int n, float first, std::vector<uint16_t> indices, bool visible = true)
{
    SceneMesh mesh;
    mesh.materialIndex = material;
    for (int v = 0; v < n; ++v) {
        for (int f = 0; f < SceneMesh::FLOATS_PER_VERTEX; ++f)
            mesh.vertices.push_back(first + static_cast<float>(v));
    }
    mesh.indices = std::move(indices);
    mesh.visible = visible;
    return mesh;
}

FakeBuffer* Vertices(const SceneBatch& batch)
{
    return static_cast<FakeBuffer*>(batch.vertexBuffer.get());
}

FakeIndexBuffer* Indices(const SceneBatch& batch)
{
    return static_cast<FakeIndexBuffer*>(batch.indexBuffer.get());
}

TEST(SceneBatch, GeometryBatchesHoldTheVisibleMeshesOfTheirMaterial)
{
    RecordingGraphics graphics;
    std::vector<SceneMaterial> materials(2);
    std::vector<SceneMesh> meshes = {
        Mesh(0, 4, 10, {0, 1, 2, 2, 3, 0}),
        Mesh(0, 4, 20, {0, 1, 2, 2, 3, 0}, false),
        Mesh(0, 3, 30, {2, 1, 0}),
    };
    std::vector<SceneBatch> batches;
    BuildGeometryBatches(&graphics, materials, meshes, batches);

    ASSERT_EQ(2u, batches.size());
    const SceneBatch& wall = batches[0];
    EXPECT_EQ((std::vector<int>{0, 1, 2}), wall.faces);
    EXPECT_EQ(5, wall.capacity); // 15 indices, 11 vertices
    EXPECT_EQ(3, wall.count);    // the hidden mesh is left out
    EXPECT_EQ(11, Vertices(wall)->count);
    EXPECT_EQ(32, Vertices(wall)->stride);
    EXPECT_EQ(INDEX_16, Indices(wall)->type);
    // The third mesh follows the first: its vertices at 4, its indices offset by 4.
    EXPECT_EQ(13, Vertices(wall)->Vertex(3)[7]);
    EXPECT_EQ(30, Vertices(wall)->Vertex(4)[0]);
    const uint32_t expected[] = {0, 1, 2, 2, 3, 0, 6, 5, 4};
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(expected[i], Indices(wall)->Index(i)) << i;
    EXPECT_EQ(0, batches[1].capacity);
    EXPECT_EQ(0, batches[1].count);

    // A visibility change refills the same buffers without a device.
    Buffer* kept = wall.vertexBuffer.get();
    for (SceneMesh& mesh : meshes)
        mesh.visible = false;
    BuildGeometryBatches(nullptr, materials, meshes, batches);
    EXPECT_EQ(kept, batches[0].vertexBuffer.get());
    EXPECT_EQ(0, batches[0].count);
}

TEST(SceneBatch, PropBatchesFollowThePictureEachPropShowsNow)
{
    RecordingGraphics graphics;
    std::vector<std::unique_ptr<Texture>> pictures;
    pictures.emplace_back(graphics.CreateTexture(TEXTURE_2D, 1, 1, nullptr, false));
    pictures.emplace_back(graphics.CreateTexture(TEXTURE_2D, 1, 1, nullptr, false));
    Texture* whole = pictures[0].get();
    Texture* broken = pictures[1].get();

    std::vector<SceneObject> props(4);
    for (SceneObject& prop : props) {
        prop.active = prop.visible = true;
        prop.size = braxVector(2, 4, 0, 1);
        prop.offset = braxVector(7, 1, 0, 1); // x does not move the picture
        prop.texture = whole;
    }
    props[0].position = braxVector(5, 0, 3, 1);
    props[1].destroyedTexture = broken;
    props[1].alive = false; // shows its destroyed picture
    props[2].active = false;
    props[3].texture = nullptr; // no picture: in no batch

    bool dirty = true;
    std::vector<SceneBatch> batches;
    BuildPropBatches(&graphics, pictures, props, dirty, braxVector(0, 0, 1, 1), batches);
    EXPECT_FALSE(dirty);
    ASSERT_EQ(2u, batches.size());
    EXPECT_EQ((std::vector<int>{0, 1, 2}), batches[0].faces);
    EXPECT_EQ(1, batches[0].count);
    EXPECT_EQ((std::vector<int>{1}), batches[1].faces);
    EXPECT_EQ(1, batches[1].count);
    EXPECT_EQ(INDEX_32, Indices(batches[0])->type);
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ((std::vector<uint32_t>{0, 1, 2, 2, 3, 0, 4, 5, 6, 6, 7, 4})[static_cast<size_t>(i)],
                  Indices(batches[0])->Index(i));

    // Looking along z the right vector is x: corners at x 5 +- 1, y from -3 to 1.
    const float* topRight = Vertices(batches[0])->Vertex(0);
    const float* bottomLeft = Vertices(batches[0])->Vertex(2);
    EXPECT_EQ((std::vector<float>{6, 1, 3, 1, 0, 0}), std::vector<float>(topRight, topRight + 6));
    EXPECT_EQ((std::vector<float>{4, -3, 3, 1, 1, 1}), std::vector<float>(bottomLeft, bottomLeft + 6));

    // Looking straight down there is no horizontal right vector: the pictures face along z.
    BuildPropBatches(nullptr, pictures, props, dirty, braxVector(0, -1, 0, 1), batches);
    EXPECT_EQ(6, Vertices(batches[0])->Vertex(0)[0]);

    // A spawned prop marks the batches dirty: the next build with a device makes them again.
    graphics.ClearCalls();
    dirty = true;
    BuildPropBatches(&graphics, pictures, props, dirty, braxVector(0, 0, 1, 1), batches);
    int made = 0;
    for (const std::string& call : graphics.Calls())
        made += call.rfind("CreateBuffer", 0) == 0;
    EXPECT_EQ(2, made);
}

} // namespace
