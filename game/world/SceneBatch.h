#pragma once
#include "engine/Math.h"
#include "engine/graphics/Graphics.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace braxGame {

struct SceneMaterial;
struct SceneMesh;
struct SceneObject;

// One draw call of a level: the visible meshes of one material (static buffers, refilled when
// the visibility changes), or the props of one picture (camera-facing quads, refilled per frame).
struct SceneBatch {
    int material = -1;           // geometry: index in the level's materials
    Texture* texture = nullptr;  // props: the picture drawn
    std::vector<int> faces;      // indices of its meshes, or of its placed props, in list order
    std::unique_ptr<Buffer> vertexBuffer;
    std::unique_ptr<IndexBuffer> indexBuffer;
    int count = 0;    // geometry: triangles filled; props: quads filled
    int capacity = 0; // geometry: max(indices, vertices) / 3 of its meshes; props: its prop count
};

// The most vertices the meshes of one material may hold: its batch indexes them in 16 bits.
const int BATCH_VERTEX_LIMIT = 65536;

// The vertex count of each material's meshes; meshes naming no material count for none.
std::vector<int64_t> MaterialVertexCounts(size_t materialCount, const std::vector<SceneMesh>& meshes);

// Geometry vertex: x, y, z, w, base u, v, second u, v.
extern const VertexElement geometryVertexLayout[4];

// With a device and a batch count that differs from the material count, makes one batch per
// material; then fills every batch with its visible meshes. A mesh's indices are offset by its
// first vertex in the batch, in 16 bits: a material's meshes share at most 65536 vertices.
void BuildGeometryBatches(Graphics* graphics, const std::vector<SceneMaterial>& materials,
                          const std::vector<SceneMesh>& meshes, std::vector<SceneBatch>& batches);

// With a device, and when the prop pictures changed in number or dirty is set, makes one batch per
// prop picture holding the props that show it alive or destroyed (dirty is cleared); then writes
// a quad for every active, visible prop that shows the batch's picture now, facing a camera that
// looks along direction.
void BuildPropBatches(Graphics* graphics, const std::vector<std::unique_ptr<Texture>>& pictures,
                      const std::vector<SceneObject>& props, bool& dirty, braxVector direction,
                      std::vector<SceneBatch>& batches);

} // namespace braxGame
