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
//
// The resources below belong to the caller (Graphics says who makes them). The device does not
// keep them alive: the caller unbinds one before deleting it. Draws made before a Lock draw what
// the resource held then, whenever the backend gets to them; the backend waits or copies as it
// needs to, so the caller never has to. Every backend's own header says what it does differently.
class Texture {
public:
    // Releases the texture and any copy of its texels.
    virtual ~Texture() {}
    // Width x height words that Unlock makes the texels of level 0, valid until Unlock; null when
    // the texture cannot be written from words (a render target on some backends). Whether the
    // block starts out holding the current texels is the backend's: callers fill all of it.
    virtual void* Lock() = 0;
    // The locked block becomes the texels, and with buildMipmaps the smaller levels are made from
    // it where the backend keeps them. Draws recorded from now on show the new texels. False when
    // it was not locked.
    virtual bool Unlock(bool buildMipmaps) = 0;
    // The size of level 0 in texels.
    virtual int GetWidth() = 0;
    virtual int GetHeight() = 0;
    // Whether SetRenderTarget can draw into it.
    virtual bool IsRenderTarget() = 0;
    // TEXTURE_2D: no backend makes anything else.
    virtual int GetType() = 0;
};

// Vertices: count x stride bytes, both as CreateBuffer was given them; that size never changes.
class Buffer {
public:
    // Releases the device buffer and the CPU copy.
    virtual ~Buffer() {}
    // Copies the layout up to and including its END element; the vertices are not touched.
    // Draws read it from the next SetBuffer of this buffer on. False for null, which changes nothing.
    virtual bool SetFormat(const VertexElement* layout) = 0;
    // The copied layout, valid until the next SetFormat.
    virtual const VertexElement* GetFormat() = 0;
    // Bytes from one vertex to the next as draws read them from the next SetBuffer on; the
    // buffer keeps its size.
    virtual void SetStride(int bytes) = 0;
    virtual int GetStride() = 0;
    // Writable memory of the buffer's bytes holding its vertices as last written, valid until
    // Unlock. Draws made before the lock, of a dynamic buffer in a frame as of any other, still
    // draw the old vertices.
    virtual void* Lock() = 0;
    // Ends the lock: draws read the new vertices from the next SetBuffer of this buffer on.
    virtual bool Unlock() = 0;
};

// Indices: count of them, 2 or 4 bytes each as CreateIndexBuffer's type said.
class IndexBuffer {
public:
    // Releases the device buffer.
    virtual ~IndexBuffer() {}
    // INDEX_16 or INDEX_32: how draws read the indices from the next SetIndexBuffer on; the
    // buffer keeps its size in bytes.
    virtual void SetType(int type) = 0;
    virtual int GetType() = 0;
    // Writable memory for the indices, valid until Unlock; null when the device refuses it. What
    // it holds at first is the backend's: callers write every index they draw. Draws made before
    // the lock still read the old indices.
    virtual void* Lock() = 0;
    // Ends the lock: draws read the new indices from the next SetIndexBuffer on. False when the
    // device lost what was written, which must then be written again.
    virtual bool Unlock() = 0;
};

// A program of a vertex and a pixel stage, where the backend has shaders (Graphics::CreateShader).
class Shader {
public:
    // Releases the stages and the program.
    virtual ~Shader() {}
    // The position SetUniform takes for the named uniform of the finalized program; -1, logged,
    // for a name it does not have.
    virtual int GetUniformPosition(const char* name) = 0;
    // The uniform at position takes the value (an int, a row-major matrix, four to one floats)
    // for the following draws with this program; position -1 changes nothing.
    virtual void SetUniform(int position, int value) = 0;
    virtual void SetUniform(int position, const float matrix[16]) = 0;
    virtual void SetUniform(int position, float x, float y, float z, float w) = 0;
    virtual void SetUniform(int position, float x, float y, float z) = 0;
    virtual void SetUniform(int position, float x, float y) = 0;
    virtual void SetUniform(int position, float value) = 0;
    // One stage (ShaderKind) from text, or from compiled bytes where the backend says so; false,
    // logged, when it does not compile. A kind the backend lacks: its header says.
    virtual bool Compile(int kind, const std::string& source) = 0;
    // One stage from a file, as Compile takes it.
    virtual bool Load(int kind, const std::string& fileName) = 0;
    // Links the stages into the program SetShader takes; false, logged, when they do not link.
    virtual bool Finalize() = 0;
};

// The graphics device. Objects it creates belong to the caller; the font texture belongs to it.
// Every backend's own header says what it leaves out.
class Graphics {
public:
    virtual ~Graphics() {}
    // The frame's size in pixels.
    virtual int GetWidth() = 0;
    virtual int GetHeight() = 0;
    // Clears the frame's colour and/or depth; the clear colour is the backend's.
    virtual void Clear(bool colour, bool depth) = 0;
    // Marks the end of the 3D part of a frame; no backend does anything there.
    virtual void End3D() = 0;
    // Shows the finished frame in the window.
    virtual void Present() = 0;
    // Takes ownership of the font atlas and deletes the one held before (not when it is the same);
    // null leaves no font, and DrawText then draws nothing.
    virtual void SetFont(Texture* font) = 0;
    // A perspective camera at eye looking at target, fov the vertical field of view in radians,
    // seeing from 0.2 to 100 units away.
    virtual void Set3D(braxVector eye, braxVector target, braxVector up, float fov, bool depthTest) = 0;
    // 2D over the whole frame, x from 0 to width and y from 0 to height, identity model matrix, no
    // depth test. Some screens pass their size, others their size minus one.
    virtual void Set2D(float width, float height) = 0;
    // Places what the following draws draw: the model matrix under the current camera.
    virtual void SetModelMatrix(Matrix4 model) = 0;
    // A 2D texture (TEXTURE_2D only; anything else is logged and null) filled from texels when
    // they are given. renderTarget asks for a texture that SetRenderTarget can draw into.
    virtual Texture* CreateTexture(int type, int width, int height, const void* texels, bool renderTarget) = 0;
    // Binds the texture to a unit for the following draws (null unbinds); unit 0 carries the
    // picture and unit 1 the second picture that multiplies it. False for a unit the backend lacks.
    virtual bool SetTexture(int type, int unit, Texture* texture) = 0;
    // A render-target texture becomes where the following draws go (and the result is false); any
    // other texture or null returns to the frame. True only for a texture that is not a render target.
    virtual bool SetRenderTarget(int type, Texture* texture) = 0;
    // A vertex buffer of count vertices of stride bytes laid out as layout says; dynamic when it
    // is rewritten often.
    virtual Buffer* CreateBuffer(const VertexElement* layout, int stride, int count, bool dynamic) = 0;
    // The vertices of the following draws; null unbinds.
    virtual bool SetBuffer(Buffer* buffer) = 0;
    // An index buffer of count INDEX_16 or INDEX_32 indices.
    virtual IndexBuffer* CreateIndexBuffer(int type, int count, bool dynamic) = 0;
    // The indices of the following draws; null makes draws read the vertices in order.
    virtual bool SetIndexBuffer(IndexBuffer* buffer) = 0;
    // A program from a vertex and a pixel stage file; null where the backend has no shaders.
    virtual Shader* LoadShader(const std::string& vertexFile, const std::string& pixelFile) = 0;
    // An empty program to Compile or Load stages into and Finalize; null without shaders.
    virtual Shader* CreateShader() = 0;
    // Draws with this program from now on; null returns to the backend's default programs, which
    // follow the units bound (one or two textures).
    virtual bool SetShader(Shader* shader) = 0;
    // Up to 255 characters in the font at (x, y) in 2D, '\n' starting a new line; alignment 1
    // centres the text on x, 2 ends it at x, anything else starts it there. Nothing without a font.
    virtual bool DrawText(const std::string& text, float x, float y, braxVector colour, int alignment) = 0;
    // count triangles (3 x count vertices, or indices when an index buffer is bound) from start;
    // POLYGON_POINTSPRITES draws count sprites where CAPABILITY_POINTSPRITES is set, else is false.
    virtual bool Draw(int polygonType, int start, int count) = 0;
    // The picture's u and v ranges stretched over the rectangle (x, y, w, h) in 2D; a null
    // texture draws nothing.
    virtual bool DrawRect(Texture* texture, float x, float y, float w, float h, float uLeft, float uRight,
                          float vTop, float vBottom) = 0;
    // GraphicsCapability bits: bit 0 (CAPABILITY_POINTSPRITES) says Draw takes point sprites.
    virtual int GetCapabilities() = 0;
};

} // namespace braxGame
