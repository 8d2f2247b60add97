/*
 * Loads nothing from disk: it builds textured cube meshes from fixed tables and draws them. Each
 * SubMesh keeps its own vertex and index arrays. Upload makes device buffers only for sub-meshes
 * that lack them. Draw binds each sub-mesh's buffers and the texture of its material, then resets
 * the model matrix and all bindings. CreateCubeMesh makes six four-vertex faces that share
 * material 0 and uploads them. CreateSkyboxMesh adds a second material afterwards and points the
 * top face at it, which works because Draw looks up materials by index each frame.
 */
#include "engine/graphics/Mesh.h"

#include <cstring>

namespace braxGame {

// Position takes floats 0 to 3 and texture coordinates floats 4 and 5. END sits at
// MESH_VERTEX_FLOATS (6), which matches the SubMesh arrays that Upload copies.
const VertexElement meshVertexLayout[3] = {
    {0, POSITION, 4},
    {4, TEXCOORD0, 2},
    {MESH_VERTEX_FLOATS, END, 0},
};

namespace {

// Byte stride of one vertex: 6 floats of 4 bytes, so 24 bytes.
const int MESH_STRIDE = MESH_VERTEX_FLOATS * 4;
// Index of the +y row in faceCorners, so sub-mesh 4 of every cube is its top.
const int SKY_TOP_FACE = 4;

// Corner signs of each face, in sub-mesh and vertex order; vertex 0 is the upper corner of the
// side faces, so the texture's top row sits at the top of the face.
const float faceCorners[6][4][3] = {
    {{1, 1, -1}, {1, -1, -1}, {1, -1, 1}, {1, 1, 1}},     // +x
    {{-1, 1, 1}, {-1, -1, 1}, {-1, -1, -1}, {-1, 1, -1}}, // -x
    {{1, 1, 1}, {1, -1, 1}, {-1, -1, 1}, {-1, 1, 1}},     // +z
    {{-1, 1, -1}, {-1, -1, -1}, {1, -1, -1}, {1, 1, -1}}, // -z
    {{-1, 1, 1}, {-1, 1, -1}, {1, 1, -1}, {1, 1, 1}},     // +y (top)
    {{-1, -1, -1}, {-1, -1, 1}, {1, -1, 1}, {1, -1, -1}}, // -y (bottom)
};
// Per-corner texture coordinates in vertex order: corner 0 takes (0, 0), then down to (0, 1),
// across to (1, 1) and up to (1, 0).
const float cornerUV[4][2] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
// Two triangles per face, 0, 1, 2 and 2, 3, 0, which share the diagonal from corner 0 to corner 2.
const uint16_t faceIndices[6] = {0, 1, 2, 2, 3, 0};

} // namespace

Mesh::~Mesh()
{
    ClearSubMeshes();
    ClearMaterials();
}

void Mesh::Upload(Graphics* graphics)
{
    for (SubMesh& sub : subMeshes) {
        // Sub-meshes that already have a buffer are skipped, so a second Upload creates buffers
        // only for sub-meshes added since; later edits to vertices are not sent again.
        if (!sub.vertexBuffer) {
            sub.vertexBuffer.reset(graphics->CreateBuffer(meshVertexLayout, MESH_STRIDE, sub.vertexCount, true));
            if (sub.vertexBuffer) {
                if (void* memory = sub.vertexBuffer->Lock())
                    std::memcpy(memory, sub.vertices.data(), static_cast<size_t>(sub.vertexCount) * MESH_STRIDE);
                sub.vertexBuffer->Unlock();
            }
        }
        // A sub-mesh with indexCount 0 gets no index buffer, and Draw then counts its vertices
        // instead.
        if (!sub.indexBuffer && sub.indexCount > 0) {
            sub.indexBuffer.reset(graphics->CreateIndexBuffer(INDEX_16, sub.indexCount, true));
            if (sub.indexBuffer) {
                if (void* memory = sub.indexBuffer->Lock())
                    std::memcpy(memory, sub.indices.data(), static_cast<size_t>(sub.indexCount) * 2);
                sub.indexBuffer->Unlock();
            }
        }
    }
}

void Mesh::Draw(Graphics* graphics)
{
    graphics->SetModelMatrix(modelMatrix);
    for (SubMesh& sub : subMeshes) {
        Texture* texture = nullptr;
        // A material index outside the list, including the default -1, draws the sub-mesh
        // untextured.
        if (sub.material >= 0 && sub.material < static_cast<int>(materials.size()))
            texture = materials[static_cast<size_t>(sub.material)].texture.get();
        graphics->SetBuffer(sub.vertexBuffer.get());
        graphics->SetIndexBuffer(sub.indexBuffer.get());
        graphics->SetTexture(TEXTURE_2D, 0, texture);
        graphics->SetTexture(TEXTURE_2D, 1, nullptr);
        // Triangle count is elements / 3: an indexed cube face has 6 indices, which gives 2
        // triangles.
        const int elements = sub.indexCount > 0 ? sub.indexCount : sub.vertexCount;
        graphics->Draw(POLYGON_TRIANGLES, 0, elements / 3);
    }
    // Restores identity so later draws are not placed by this mesh's matrix.
    graphics->SetModelMatrix(Matrix4());
    graphics->SetBuffer(nullptr);
    graphics->SetIndexBuffer(nullptr);
    graphics->SetTexture(TEXTURE_2D, 0, nullptr);
    graphics->SetTexture(TEXTURE_2D, 1, nullptr);
}

void Mesh::ClearSubMeshes()
{
    subMeshes.clear();
}

void Mesh::ClearMaterials()
{
    materials.clear();
}

Mesh* CreateCubeMesh(Graphics* graphics, float size, Texture* texture)
{
    Mesh* mesh = new Mesh();
    mesh->materials.emplace_back();
    // The unique_ptr takes ownership, so the caller must not delete the texture; a null texture
    // leaves material 0 untextured.
    mesh->materials.back().texture.reset(texture);

    // Corner signs of ±1 times half the edge: size 2 gives corners at ±1.
    const float h = size / 2.0f;
    for (const auto& face : faceCorners) {
        SubMesh sub;
        sub.vertexCount = 4;
        for (int v = 0; v < 4; ++v) {
            const float vertex[MESH_VERTEX_FLOATS] = {face[v][0] * h, face[v][1] * h, face[v][2] * h, 1.0f,
                                                      cornerUV[v][0], cornerUV[v][1]};
            sub.vertices.insert(sub.vertices.end(), vertex, vertex + MESH_VERTEX_FLOATS);
        }
        sub.indices.assign(faceIndices, faceIndices + 6);
        sub.indexCount = 6;
        sub.material = 0;
        mesh->subMeshes.push_back(std::move(sub));
    }
    mesh->Upload(graphics);
    return mesh;
}

Mesh* CreateSkyboxMesh(Graphics* graphics, Texture* sides, Texture* top)
{
    // The top texture is added after the upload; because materials are read by index in Draw, no
    // new upload is needed.
    Mesh* mesh = CreateCubeMesh(graphics, 1.0f, sides);
    mesh->materials.emplace_back();
    mesh->materials.back().texture.reset(top);
    // Only the top face uses material 1; the bottom and the four sides keep the sides texture.
    mesh->subMeshes[SKY_TOP_FACE].material = 1;
    return mesh;
}

} // namespace braxGame
