/*
 * Tests how meshes are built, uploaded and drawn, using a recording graphics device. The cube and
 * skybox builders are checked through the fake vertex and index buffers they upload: each of the
 * six faces has four vertices and six 16-bit indices, with its corners on the face plane, fixed
 * texture coordinates and a winding that faces into the cube. A hand-built mesh checks that Upload
 * creates buffers only once. It also checks that Draw binds each submesh's buffers and textures in
 * turn, then unbinds everything and restores the identity model matrix. The last test checks that
 * a cube whose buffers cannot be locked still builds and draws.
 */
#include "engine/graphics/Mesh.h"
#include "tests/support/RecordingGraphics.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace braxGame;
using ::testing::ElementsAre;

namespace {

struct V3 {
    float x, y, z;
};
// Sub, Cross and Dot serve the winding check below: the cross product of two edges leaving corner
// 0 points along the face normal by the right-hand rule, so its sign against the outward normal
// shows which side the face looks at.
V3 Sub(V3 a, V3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
V3 Cross(V3 a, V3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
float Dot(V3 a, V3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// dynamic_cast gives null when the submesh holds no recording buffer, which the ASSERT_TRUE in the
// face loop turns into a failure instead of a crash.
FakeBuffer* Vertices(const SubMesh& sub) { return dynamic_cast<FakeBuffer*>(sub.vertexBuffer.get()); }
FakeIndexBuffer* Indices(const SubMesh& sub) { return dynamic_cast<FakeIndexBuffer*>(sub.indexBuffer.get()); }

} // namespace

TEST(CubeMesh, HasSixUploadedInwardFacingFaces)
{
    RecordingGraphics graphics;
    Texture* texture = graphics.CreateTexture(0, 4, 4, nullptr, false);
    // Size 2 gives a half extent of 1, so every corner coordinate below must be exactly plus or
    // minus 1.
    std::unique_ptr<Mesh> cube(CreateCubeMesh(&graphics, 2.0f, texture));
    ASSERT_EQ(cube->subMeshes.size(), 6u);
    ASSERT_EQ(cube->materials.size(), 1u);
    EXPECT_EQ(cube->materials[0].texture.get(), texture);
    EXPECT_EQ(cube->materials[0].name, "texture");
    EXPECT_EQ(cube->materials[0].typeName, "braxGame::Texture");

    // Outward normals in face order: +x, -x, +z, -z, +y, -y. Faces 0 to 3 are the sides, 4 is the
    // top and 5 is the bottom, which is why the skybox test expects its top material on face 4.
    const V3 outward[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 0, 1}, {0, 0, -1}, {0, 1, 0}, {0, -1, 0}};
    for (int f = 0; f < 6; ++f) {
        SCOPED_TRACE(f);
        const SubMesh& sub = cube->subMeshes[f];
        EXPECT_EQ(sub.material, 0);
        FakeBuffer* vb = Vertices(sub);
        FakeIndexBuffer* ib = Indices(sub);
        ASSERT_TRUE(vb && ib);
        // A stride of 24 is six 4-byte floats, the six values read per vertex below: position, a w
        // of 1, then u and v.
        EXPECT_EQ(vb->stride, 24);
        EXPECT_EQ(vb->count, 4);
        ASSERT_EQ(vb->layout.size(), 3u);
        EXPECT_EQ(vb->layout[1].type, TEXCOORD0);
        EXPECT_EQ(vb->layout[2].offset, 6);
        EXPECT_EQ(ib->type, INDEX_16);
        ASSERT_EQ(ib->count, 6);
        // Two triangles, 0-1-2 and 2-3-0, that share the diagonal from corner 0 to corner 2.
        const uint32_t order[6] = {0, 1, 2, 2, 3, 0};
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(ib->Index(i), order[i]);

        // Expected u, v for corners 0 to 3, going round the face.
        const float uv[4][2] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
        V3 corners[4];
        for (int v = 0; v < 4; ++v) {
            const float* p = vb->Vertex(v);
            corners[v] = {p[0], p[1], p[2]};
            EXPECT_EQ(std::abs(p[0]), 1.0f);
            EXPECT_EQ(std::abs(p[1]), 1.0f);
            EXPECT_EQ(std::abs(p[2]), 1.0f);
            EXPECT_EQ(p[3], 1.0f);
            EXPECT_EQ(p[4], uv[v][0]);
            EXPECT_EQ(p[5], uv[v][1]);
            // A dot product of 1 with the outward normal puts the corner on the face plane at the
            // half extent.
            EXPECT_EQ(Dot(corners[v], outward[f]), 1.0f); // on its face
        }
        // Corners 0, 1, 2 by the right-hand rule point into the cube.
        EXPECT_LT(Dot(Cross(Sub(corners[1], corners[0]), Sub(corners[2], corners[0])), outward[f]), 0.0f);
        if (f < 4) {
            EXPECT_EQ(corners[0].y, 1.0f); // side faces: vertex 0 (v = 0) is an upper corner
        }
    }
}

TEST(CubeMesh, SkyboxPutsTheTopTextureOnTheTopFaceOnly)
{
    RecordingGraphics graphics;
    Texture* sides = graphics.CreateTexture(0, 4, 4, nullptr, false);
    Texture* top = graphics.CreateTexture(0, 4, 4, nullptr, false);
    std::unique_ptr<Mesh> sky(CreateSkyboxMesh(&graphics, sides, top));
    ASSERT_EQ(sky->subMeshes.size(), 6u);
    ASSERT_EQ(sky->materials.size(), 2u);
    EXPECT_EQ(sky->materials[1].texture.get(), top);
    for (int f = 0; f < 6; ++f)
        EXPECT_EQ(sky->subMeshes[f].material, f == 4 ? 1 : 0);
    EXPECT_EQ(Vertices(sky->subMeshes[0])->Vertex(0)[0], 0.5f); // size 1: half extent 0.5

    // Destroying the mesh must free both textures as well as every buffer, so the mesh's materials
    // own the textures passed in.
    sky.reset();
    EXPECT_EQ(graphics.Counts().liveTextures, 0);
    EXPECT_EQ(graphics.Counts().liveBuffers, 0);
    EXPECT_EQ(graphics.Counts().liveIndexBuffers, 0);
}

TEST(Mesh, DrawBindsEachSubMeshAndLeavesNothingBound)
{
    RecordingGraphics graphics;
    Mesh mesh;
    mesh.materials.emplace_back();
    mesh.materials[0].texture.reset(graphics.CreateTexture(0, 1, 1, nullptr, false));
    SubMesh indexed; // one quad with indices
    // Zeroed vertex data is enough, because only the sequence of device calls is checked.
    indexed.vertices.assign(4 * MESH_VERTEX_FLOATS, 0.0f);
    indexed.vertexCount = 4;
    indexed.indices = {0, 1, 2, 2, 3, 0};
    indexed.indexCount = 6;
    indexed.material = 0;
    SubMesh plain; // two triangles without indices or texture
    plain.vertices.assign(6 * MESH_VERTEX_FLOATS, 0.0f);
    plain.vertexCount = 6;
    mesh.subMeshes.push_back(std::move(indexed));
    mesh.subMeshes.push_back(std::move(plain));
    // A non-identity model matrix, so the call recorded first differs from the identity reset at
    // the end.
    mesh.modelMatrix[3] = 5.0f;

    // Two submeshes give two vertex buffers, but only the indexed one gets an index buffer.
    mesh.Upload(&graphics);
    EXPECT_EQ(graphics.Counts().liveBuffers, 2);
    EXPECT_EQ(graphics.Counts().liveIndexBuffers, 1);
    mesh.Upload(&graphics); // already uploaded: nothing new
    EXPECT_EQ(graphics.Counts().liveBuffers, 2);

    graphics.ClearCalls();
    mesh.Draw(&graphics);
    // Each submesh binds its vertex buffer, its index buffer or null, and both texture slots
    // before drawing. Both draws show 2: the indexed quad has 6 indices and the plain submesh has
    // 6 vertices, 2 triangles each. Once all submeshes are drawn, Draw resets the model matrix and
    // unbinds every slot.
    EXPECT_THAT(graphics.Calls(),
                ElementsAre("SetModelMatrix(matrix)", "SetBuffer(B1)", "SetIndexBuffer(I1)", "SetTexture(0, 0, T1)",
                            "SetTexture(0, 1, null)", "Draw(0, 0, 2)", "SetBuffer(B2)", "SetIndexBuffer(null)",
                            "SetTexture(0, 0, null)", "SetTexture(0, 1, null)", "Draw(0, 0, 2)",
                            "SetModelMatrix(identity)", "SetBuffer(null)", "SetIndexBuffer(null)",
                            "SetTexture(0, 0, null)", "SetTexture(0, 1, null)"));
    EXPECT_EQ(graphics.boundBuffer, nullptr);
    EXPECT_EQ(graphics.boundTextures[0], nullptr);
}

TEST(Mesh, UploadSurvivesBuffersThatCannotBeLocked)
{
    RecordingGraphics graphics;
    // Every buffer lock now fails, so no vertex or index data reaches the device.
    graphics.failBufferLock = true;
    std::unique_ptr<Mesh> cube(CreateCubeMesh(&graphics, 1.0f, nullptr));
    EXPECT_EQ(cube->subMeshes.size(), 6u);
    // Drawing after the failed uploads must not crash.
    cube->Draw(&graphics);
}
