/*
 * Reads one mesh record of a level file into a drawable polygon. Vertices are widened from the
 * file's seven floats to eight by putting w = 1 after the position, and indices are checked
 * against the vertex count. Two flags are then read, and the axis-aligned bounds and a normal are
 * derived from the positions. Each count is checked against the bytes left before anything is
 * resized, so a bad count fails the reader instead of allocating.
 */
#include "game/world/SceneMesh.h"
#include "engine/BinaryReader.h"
#include "game/world/Collision.h"
#include "game/world/SceneFormat.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace braxGame {

namespace {

void _ComputeBounds(SceneMesh& mesh)
{
    // Starting from the opposite extremes means a mesh without vertices keeps min above max.
    mesh.boundsMin = braxVector(FLT_MAX, FLT_MAX, FLT_MAX, 1);
    mesh.boundsMax = braxVector(-FLT_MAX, -FLT_MAX, -FLT_MAX, 1);
    for (int i = 0; i < mesh.VertexCount(); ++i) {
        const braxVector p = mesh.Position(i);
        mesh.boundsMin = braxVector(std::min(mesh.boundsMin.x, p.x), std::min(mesh.boundsMin.y, p.y),
                                    std::min(mesh.boundsMin.z, p.z), 1);
        mesh.boundsMax = braxVector(std::max(mesh.boundsMax.x, p.x), std::max(mesh.boundsMax.y, p.y),
                                    std::max(mesh.boundsMax.z, p.z), 1);
    }
}

// The first fan triangle (0, k-1, k) with a usable normal gives the polygon's normal: leading
// degenerate corners are skipped. A degenerate triangle's normal is not a number and never kept.
void _ComputeNormal(SceneMesh& mesh)
{
    const bool indexed = !mesh.indices.empty();
    const int count = indexed ? static_cast<int>(mesh.indices.size()) : mesh.VertexCount();
    auto corner = [&](int k) { return mesh.Position(indexed ? mesh.indices[static_cast<size_t>(k)] : k); };
    mesh.normal = braxVector(0, 0, 0, 1);
    // The loop goes on until a kept normal has length of at least 0.5. With fewer than three
    // corners it never runs, and the normal stays (0, 0, 0, 1).
    for (int k = 2; k < count && !(Length(mesh.normal) >= 0.5f); ++k) {
        const braxVector n = ComputeTriangleNormal(corner(0), corner(k - 1), corner(k));
        if (!std::isnan(Length(n)))
            mesh.normal = n;
    }
}

} // namespace

bool ReadSceneMesh(BinaryReader& in, SceneMesh& mesh)
{
    mesh = SceneMesh();
    mesh.materialIndex = in.I32();
    const int32_t vertexCount = in.I32();
    // The negative test comes before the unsigned cast. Fits weighs count times 28 bytes against
    // what is left: 1000 vertices need 28,000.
    if (!in.Ok() || vertexCount < 0 || !in.Fits(static_cast<uint64_t>(vertexCount), SCENE_VERTEX_BYTES)) {
        in.Fail();
        return false;
    }
    mesh.vertices.resize(static_cast<size_t>(vertexCount) * SceneMesh::FLOATS_PER_VERTEX);
    for (int32_t i = 0; i < vertexCount; ++i) {
        float* v = &mesh.vertices[static_cast<size_t>(i) * SceneMesh::FLOATS_PER_VERTEX];
        v[0] = in.F32();
        v[1] = in.F32();
        v[2] = in.F32();
        // Slot 3 is w; the file's four texture coordinates fill slots 4 to 7.
        v[3] = 1.0f;
        for (int j = 4; j < SceneMesh::FLOATS_PER_VERTEX; ++j)
            v[j] = in.F32();
    }

    const int32_t indexCount = in.I32();
    if (!in.Ok() || indexCount < 0 || !in.Fits(static_cast<uint64_t>(indexCount), SCENE_INDEX_BYTES)) {
        in.Fail();
        return false;
    }
    mesh.indices.resize(static_cast<size_t>(indexCount));
    for (uint16_t& index : mesh.indices) {
        index = in.U16();
        // The collision build and the batches follow indices into the vertices.
        if (index >= vertexCount) {
            in.Fail();
            return false;
        }
    }
    mesh.flag1 = in.I8() > 0;
    mesh.flag2 = in.I8() > 0;
    // A record cut short at its flags fails only here, after all the vertices and indices were
    // read.
    if (!in.Ok())
        return false;

    _ComputeBounds(mesh);
    _ComputeNormal(mesh);
    mesh.visible = true;
    return true;
}

} // namespace braxGame
