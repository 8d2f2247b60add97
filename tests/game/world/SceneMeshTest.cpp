/*
 * Checks ReadSceneMesh against records that Mesh builds byte by byte: a material index, vertices
 * with four extra floats each, 16-bit indices and two flag bytes. One test reads whole records and
 * checks the vertex layout, bounds, flags and the first usable fan normal. The other feeds a
 * record with an index past its vertices, and cut-short records, and expects each to be refused.
 */
#include "engine/BinaryReader.h"
#include "engine/BinaryWriter.h"
#include "game/world/SceneMesh.h"

#include <gtest/gtest.h>

#include <vector>

using namespace braxGame;

namespace {

BinaryWriter Mesh(const std::vector<braxVector>& corners, const std::vector<uint16_t>& indices)
{
    BinaryWriter w;
    // Material index; the first test expects 3 back in materialIndex.
    w.I32(3);
    w.I32(static_cast<int32_t>(corners.size()));
    for (const braxVector& c : corners) {
        w.F32(c.x);
        w.F32(c.y);
        w.F32(c.z);
        // The four floats after each position are 1, 2, 3, 4, so the read vertex 2 is 0, 0, 4,
        // then w = 1 from the reader, then 1, 2, 3, 4: eight floats a vertex.
        for (int uv = 1; uv <= 4; ++uv)
            w.F32(static_cast<float>(uv));
    }
    w.I32(static_cast<int32_t>(indices.size()));
    for (uint16_t i : indices)
        w.U16(i);
    // Two flag bytes, 1 then -1; the test expects flag1 set and flag2 not.
    w.I8(1);
    w.I8(-1);
    return w;
}

TEST(SceneMesh, RecordGivesVerticesBoundsAndTheFirstUsableNormal)
{
    // The first fan triangle (0, 1, 2) has two equal corners: the normal comes from (0, 2, 3).
    const BinaryWriter w = Mesh({{0, 0, 0, 1}, {0, 0, 0, 1}, {0, 0, 4, 1}, {4, 0, 4, 1}}, {0, 1, 2, 0, 2, 3});
    BinaryReader in(w.Data());
    SceneMesh mesh;
    ASSERT_TRUE(ReadSceneMesh(in, mesh));
    EXPECT_EQ(3, mesh.materialIndex);
    EXPECT_EQ(4, mesh.VertexCount());
    EXPECT_EQ((std::vector<float>{0, 0, 4, 1, 1, 2, 3, 4}),
              std::vector<float>(mesh.vertices.begin() + 16, mesh.vertices.begin() + 24));
    EXPECT_FLOAT_EQ(1, mesh.normal.y);
    EXPECT_EQ(4, mesh.boundsMax.x);
    EXPECT_EQ(0, mesh.boundsMin.z);
    EXPECT_TRUE(mesh.flag1);
    EXPECT_FALSE(mesh.flag2);
    EXPECT_TRUE(mesh.visible);

    // Without indices the fan runs over the vertices themselves.
    const BinaryWriter plain = Mesh({{0, 0, 0, 1}, {0, 0, 4, 1}, {4, 0, 4, 1}}, {});
    BinaryReader plainIn(plain.Data());
    ASSERT_TRUE(ReadSceneMesh(plainIn, mesh));
    EXPECT_FLOAT_EQ(1, mesh.normal.y);
}

TEST(SceneMesh, IndicesPastTheVerticesAndCutRecordsAreRefused)
{
    const BinaryWriter bad = Mesh({{0, 0, 0, 1}, {0, 0, 4, 1}, {4, 0, 4, 1}}, {0, 1, 3});
    BinaryReader in(bad.Data());
    SceneMesh mesh;
    EXPECT_FALSE(ReadSceneMesh(in, mesh));

    const BinaryWriter good = Mesh({{0, 0, 0, 1}, {0, 0, 4, 1}, {4, 0, 4, 1}}, {0, 1, 2});
    // Cut 6 ends inside the vertex count, 40 inside the second vertex (8 header bytes, then 28
    // bytes a vertex), and Size() - 1 drops the last flag byte.
    for (size_t cut : {size_t(6), size_t(40), good.Size() - 1}) {
        BinaryReader cutIn(good.Data().data(), cut);
        EXPECT_FALSE(ReadSceneMesh(cutIn, mesh)) << cut;
    }
}

} // namespace
