/*
 * Builds the GPU batches the scene draws: one per material, holding every mesh of that material in
 * a vertex buffer with 16-bit indices, and one per prop texture, holding camera-facing quads. The
 * buffers are created only when a Graphics is given and the number of batches does not match (or,
 * for props, when the dirty flag is set). They are refilled on every call. A fill writes only
 * visible meshes, or active, visible props whose current picture is the batch's texture, and sets
 * count to the triangles or quads written.
 */
#include "game/world/SceneBatch.h"
#include "engine/graphics/Quads.h"
#include "game/world/SceneMaterial.h"
#include "game/world/SceneMesh.h"
#include "game/world/SceneObject.h"

#include <algorithm>
#include <cstring>

namespace braxGame {

// The element offsets end at 8, the eight 4-byte floats of VERTEX_BYTES.
const VertexElement geometryVertexLayout[4] = {
    {0, POSITION, 4},
    {4, TEXCOORD0, 2},
    {6, TEXCOORD1, 2},
    {8, END, 0},
};

namespace {

const int VERTEX_BYTES = 32;

// Every material gets a batch, even one with no meshes, whose capacity of 0 keeps it from being
// filled. The faces are mesh indices, and the buffers are sized to the totals of all those meshes.
void _MakeGeometryBatches(Graphics* graphics, const std::vector<SceneMaterial>& materials,
                          const std::vector<SceneMesh>& meshes, std::vector<SceneBatch>& batches)
{
    batches.clear();
    for (size_t m = 0; m < materials.size(); ++m) {
        SceneBatch batch;
        batch.material = static_cast<int>(m);
        int vertices = 0;
        int indices = 0;
        for (size_t i = 0; i < meshes.size(); ++i) {
            if (meshes[i].materialIndex != static_cast<int>(m))
                continue;
            batch.faces.push_back(static_cast<int>(i));
            vertices += meshes[i].VertexCount();
            indices += static_cast<int>(meshes[i].indices.size());
        }
        batch.vertexBuffer.reset(graphics->CreateBuffer(geometryVertexLayout, VERTEX_BYTES, vertices, false));
        batch.indexBuffer.reset(graphics->CreateIndexBuffer(INDEX_16, indices, false));
        // 30 vertices and 0 indices give a capacity of 10.
        batch.capacity = std::max(indices / 3, vertices / 3);
        batches.push_back(std::move(batch));
    }
}

// Visible meshes are copied back to back. Each mesh's indices are shifted by the vertices already
// copied: after a first mesh of 4 vertices, index 0 becomes 4. Only the buffers that were locked
// get unlocked.
void _FillGeometryBatch(const std::vector<SceneMesh>& meshes, SceneBatch& batch)
{
    batch.count = 0;
    if (!batch.vertexBuffer || !batch.indexBuffer)
        return;
    auto* vertices = static_cast<float*>(batch.vertexBuffer->Lock());
    auto* indices = static_cast<uint16_t*>(batch.indexBuffer->Lock());
    if (vertices && indices) {
        size_t vertexCursor = 0;
        size_t indexCursor = 0;
        for (int face : batch.faces) {
            const SceneMesh& mesh = meshes[static_cast<size_t>(face)];
            if (!mesh.visible)
                continue;
            std::memcpy(vertices + vertexCursor * SceneMesh::FLOATS_PER_VERTEX, mesh.vertices.data(),
                        mesh.vertices.size() * sizeof(float));
            for (uint16_t index : mesh.indices)
                indices[indexCursor++] = static_cast<uint16_t>(index + vertexCursor);
            vertexCursor += static_cast<size_t>(mesh.VertexCount());
        }
        batch.count = static_cast<int>(indexCursor / 3);
    }
    if (vertices)
        batch.vertexBuffer->Unlock();
    if (indices)
        batch.indexBuffer->Unlock();
}

// A prop is listed under both its live and its destroyed texture, so it has room in whichever one
// it shows. The quad indices are fixed and written only once, when the batch is created.
void _MakePropBatches(Graphics* graphics, const std::vector<std::unique_ptr<Texture>>& pictures,
                      const std::vector<SceneObject>& props, std::vector<SceneBatch>& batches)
{
    batches.clear();
    for (const std::unique_ptr<Texture>& picture : pictures) {
        SceneBatch batch;
        batch.texture = picture.get();
        for (size_t i = 0; i < props.size(); ++i) {
            if (props[i].texture == batch.texture || props[i].destroyedTexture == batch.texture)
                batch.faces.push_back(static_cast<int>(i));
        }
        const int quads = static_cast<int>(batch.faces.size());
        batch.vertexBuffer.reset(graphics->CreateBuffer(quadVertexLayout, VERTEX_BYTES, 4 * quads, true));
        batch.indexBuffer.reset(graphics->CreateIndexBuffer(INDEX_32, 6 * quads, true));
        batch.capacity = quads;
        if (batch.indexBuffer && quads > 0) {
            if (auto* indices = static_cast<uint32_t*>(batch.indexBuffer->Lock())) {
                FillQuadIndices(indices, quads);
                batch.indexBuffer->Unlock();
            }
        }
        batches.push_back(std::move(batch));
    }
}

// The buffer is locked on the first quad only, so a batch with nothing to show is never locked. If
// the lock fails, the fill returns with a count of 0.
void _FillPropBatch(const std::vector<SceneObject>& props, braxVector right, SceneBatch& batch)
{
    batch.count = 0;
    QuadVertex* quads = nullptr;
    for (int face : batch.faces) {
        const SceneObject& prop = props[static_cast<size_t>(face)];
        if (!prop.active || !prop.visible)
            continue;
        // The destroyed picture is used only for a broken prop that has one.
        const Texture* picture = prop.alive || !prop.destroyedTexture ? prop.texture : prop.destroyedTexture;
        if (picture != batch.texture)
            continue;
        if (!quads) {
            quads = batch.vertexBuffer ? static_cast<QuadVertex*>(batch.vertexBuffer->Lock()) : nullptr;
            if (!quads)
                return;
        }
        const float half = prop.size.x / 2;
        // Size (2, 3) and offset.y 0.5 give top 1.0 and bottom −2.0 around the position.
        const float top = prop.size.y / 2 - prop.offset.y;
        const float bottom = -(prop.size.y / 2 + prop.offset.y);
        const float rx = right.x * half;
        const float rz = right.z * half;
        const braxVector p = prop.position;
        QuadVertex* q = quads + 4 * batch.count;
        // The quad spreads along the horizontal right vector, so it turns about the vertical axis.
        // The u coordinate runs 0 to 1 from the +right side and v from top to bottom.
        q[0] = QuadVertex{p.x + rx, p.y + top, p.z + rz, 1, 0, 0, 0, 0};
        q[1] = QuadVertex{p.x + rx, p.y + bottom, p.z + rz, 1, 0, 1, 0, 0};
        q[2] = QuadVertex{p.x - rx, p.y + bottom, p.z - rz, 1, 1, 1, 0, 0};
        q[3] = QuadVertex{p.x - rx, p.y + top, p.z - rz, 1, 1, 0, 0, 0};
        ++batch.count;
    }
    if (quads)
        batch.vertexBuffer->Unlock();
}

} // namespace

std::vector<int64_t> MaterialVertexCounts(size_t materialCount, const std::vector<SceneMesh>& meshes)
{
    std::vector<int64_t> counts(materialCount, 0);
    for (const SceneMesh& mesh : meshes) {
        // Meshes whose material index is out of range are left out of every count.
        if (mesh.materialIndex >= 0 && static_cast<size_t>(mesh.materialIndex) < materialCount)
            counts[static_cast<size_t>(mesh.materialIndex)] += mesh.VertexCount();
    }
    return counts;
}

void BuildGeometryBatches(Graphics* graphics, const std::vector<SceneMaterial>& materials,
                          const std::vector<SceneMesh>& meshes, std::vector<SceneBatch>& batches)
{
    // With a null graphics no batch is ever created, which is how Update refills the existing
    // batches only.
    if (graphics && batches.size() != materials.size())
        _MakeGeometryBatches(graphics, materials, meshes, batches);
    for (SceneBatch& batch : batches) {
        if (batch.capacity > 0)
            _FillGeometryBatch(meshes, batch);
    }
}

void BuildPropBatches(Graphics* graphics, const std::vector<std::unique_ptr<Texture>>& pictures,
                      const std::vector<SceneObject>& props, bool& dirty, braxVector direction,
                      std::vector<SceneBatch>& batches)
{
    // Spawned props set the dirty flag, which forces the batches to be created again; it is
    // cleared here only when a graphics allowed that.
    if (graphics && (batches.size() != pictures.size() || dirty)) {
        dirty = false;
        _MakePropBatches(graphics, pictures, props, batches);
    }
    const braxVector right = HorizontalRight(direction);
    for (SceneBatch& batch : batches) {
        if (batch.capacity >= 1)
            _FillPropBatch(props, right, batch);
    }
}

} // namespace braxGame
