#pragma once
#include "engine/Math.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace braxGame {

class BinaryReader;

// One convex, planar polygon of level geometry with its own triangle list.
struct SceneMesh {
    // x, y, z, 1, base u, base v, second u, second v: the geometry vertex as drawn.
    static const int FLOATS_PER_VERTEX = 8;

    int materialIndex = 0;
    std::vector<float> vertices;
    // Three per triangle; without indices, consecutive vertex triples are the triangles.
    std::vector<uint16_t> indices;
    bool flag1 = false; // kept from the file; nothing acts on them
    bool flag2 = false;
    braxVector boundsMin = braxVector(0, 0, 0, 1);
    braxVector boundsMax = braxVector(0, 0, 0, 1);
    braxVector normal = braxVector(0, 0, 0, 1);
    bool visible = true;

    int VertexCount() const { return static_cast<int>(vertices.size() / FLOATS_PER_VERTEX); }
    // The position of vertex i, w = 1.
    braxVector Position(int i) const
    {
        const float* v = &vertices[static_cast<size_t>(i) * FLOATS_PER_VERTEX];
        return braxVector(v[0], v[1], v[2], 1);
    }
};

// Reads one mesh record of a level file and derives its bounds and normal. False, with the reader
// failed, when the record doesn't fit its bytes or an index points past the mesh's vertices.
bool ReadSceneMesh(BinaryReader& in, SceneMesh& mesh);

} // namespace braxGame
