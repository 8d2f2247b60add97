#pragma once
#include "engine/Math.h"
#include "engine/graphics/Graphics.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace braxGame {

// Vertex data of a sub-mesh: position x, y, z, w, then u, v (24 bytes).
const int MESH_VERTEX_FLOATS = 6;
extern const VertexElement meshVertexLayout[3];

struct SubMesh {
    std::vector<float> vertices; // MESH_VERTEX_FLOATS per vertex
    int vertexCount = 0;
    std::vector<uint16_t> indices;
    int indexCount = 0; // 0 draws without indices
    std::unique_ptr<Buffer> vertexBuffer;     // null until Upload
    std::unique_ptr<IndexBuffer> indexBuffer; // null until Upload
    int material = -1;                        // index into the material list; -1 = no texture
    std::vector<VertexElement> layout;        // empty for the engine's meshes
};

struct MeshMaterial {
    int id = 0;
    std::string name = "texture";
    std::string typeName = "braxGame::Texture";
    std::unique_ptr<Texture> texture;
};

// A small drawable model: sub-meshes with their own data and device buffers, their textures and
// a model matrix.
class Mesh {
public:
    ~Mesh();

    // Creates and fills the device buffers each sub-mesh still lacks.
    void Upload(Graphics* graphics);
    // Draws every sub-mesh with the model matrix and leaves nothing bound, the model at identity.
    void Draw(Graphics* graphics);
    void ClearSubMeshes();
    void ClearMaterials();

    std::vector<SubMesh> subMeshes;
    std::vector<MeshMaterial> materials;
    Matrix4 modelMatrix;
};

// A cube of the given edge length around the origin, one sub-mesh per face, textured with the
// texture (which the mesh then owns); uploaded.
Mesh* CreateCubeMesh(Graphics* graphics, float size, Texture* texture);
// The unit cube with the sides texture, and the top texture on the top face (sub-mesh 4).
Mesh* CreateSkyboxMesh(Graphics* graphics, Texture* sides, Texture* top);

} // namespace braxGame
