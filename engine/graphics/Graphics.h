#pragma once
#include "engine/Math.h"

#include <string>

namespace braxGame {

// One element of a vertex layout; every component is a 32-bit float. A layout ends with an
// element of type END whose offset is the vertex size in floats.
enum VertexElementType {
    POSITION = 0,
    COLOUR = 1,
    TEXCOORD0 = 2,
    TEXCOORD1 = 3,
    SPRITESIZE = 10,
    SPRITEOFFSET = 11,
    END = 12,
};

struct VertexElement {
    int offset;     // in floats from the start of the vertex
    int type;       // VertexElementType
    int components; // 1 to 4
};

enum PolygonType { POLYGON_TRIANGLES = 0, POLYGON_POINTSPRITES = 1 };
enum IndexType { INDEX_16 = 0, INDEX_32 = 1 };
enum TextureType { TEXTURE_2D = 0, TEXTURE_CUBE = 1 };
enum ShaderKind { SHADER_VERTEX = 0, SHADER_GEOMETRY = 1, SHADER_PIXEL = 2 };
enum GraphicsCapability { CAPABILITY_POINTSPRITES = 1 };

// Texels everywhere are 32-bit 0xAARRGGBB words, rows from the top of the picture.
class Texture {
public:
    virtual ~Texture() {}
    virtual void* Lock() = 0;
    virtual bool Unlock(bool buildMipmaps) = 0;
    virtual int GetWidth() = 0;
    virtual int GetHeight() = 0;
    virtual bool IsRenderTarget() = 0;
    virtual int GetType() = 0;
};

class Buffer {
public:
    virtual ~Buffer() {}
    virtual bool SetFormat(const VertexElement* layout) = 0;
    virtual const VertexElement* GetFormat() = 0;
    virtual void SetStride(int bytes) = 0;
    virtual int GetStride() = 0;
    virtual void* Lock() = 0;
    virtual bool Unlock() = 0;
};

class IndexBuffer {
public:
    virtual ~IndexBuffer() {}
    virtual void SetType(int type) = 0;
    virtual int GetType() = 0;
    virtual void* Lock() = 0;
    virtual bool Unlock() = 0;
};

class Shader {
public:
    virtual ~Shader() {}
    virtual int GetUniformPosition(const char* name) = 0;
    virtual void SetUniform(int position, int value) = 0;
    virtual void SetUniform(int position, const float matrix[16]) = 0;
    virtual void SetUniform(int position, float x, float y, float z, float w) = 0;
    virtual void SetUniform(int position, float x, float y, float z) = 0;
    virtual void SetUniform(int position, float x, float y) = 0;
    virtual void SetUniform(int position, float value) = 0;
    virtual bool Compile(int kind, const std::string& source) = 0;
    virtual bool Load(int kind, const std::string& fileName) = 0;
    virtual bool Finalize() = 0;
};

// The graphics device. Objects it creates belong to the caller; the font texture belongs to it.
class Graphics {
public:
    virtual ~Graphics() {}
    virtual int GetWidth() = 0;
    virtual int GetHeight() = 0;
    virtual void Clear(bool colour, bool depth) = 0;
    virtual void End3D() = 0;
    virtual void Present() = 0;
    virtual void SetFont(Texture* font) = 0;
    virtual void Set3D(braxVector eye, braxVector target, braxVector up, float fov, bool depthTest) = 0;
    virtual void Set2D(float width, float height) = 0;
    virtual void SetModelMatrix(Matrix4 model) = 0;
    virtual Texture* CreateTexture(int type, int width, int height, const void* texels, bool renderTarget) = 0;
    virtual bool SetTexture(int type, int unit, Texture* texture) = 0;
    virtual bool SetRenderTarget(int type, Texture* texture) = 0;
    virtual Buffer* CreateBuffer(const VertexElement* layout, int stride, int count, bool dynamic) = 0;
    virtual bool SetBuffer(Buffer* buffer) = 0;
    virtual IndexBuffer* CreateIndexBuffer(int type, int count, bool dynamic) = 0;
    virtual bool SetIndexBuffer(IndexBuffer* buffer) = 0;
    virtual Shader* LoadShader(const std::string& vertexFile, const std::string& pixelFile) = 0;
    virtual Shader* CreateShader() = 0;
    virtual bool SetShader(Shader* shader) = 0;
    virtual bool DrawText(const std::string& text, float x, float y, braxVector colour, int alignment) = 0;
    virtual bool Draw(int polygonType, int start, int count) = 0;
    virtual bool DrawRect(Texture* texture, float x, float y, float w, float h, float uLeft, float uRight,
                          float vTop, float vBottom) = 0;
    virtual int GetCapabilities() = 0;
};

} // namespace braxGame
