/*
 * Wraps one element-array buffer object. The constructor allocates uninitialised storage, Lock
 * maps it write-only for the caller to fill, and Unlock unmaps it. Each call binds the buffer
 * itself, so no binding is assumed between calls.
 */
#include "renderers/opengl/IndexBuffer_ogl.h"

#include "engine/Log.h"
#include "renderers/opengl/OglApi.h"

namespace braxGame {

IndexBuffer_ogl::IndexBuffer_ogl(int size_, int type, bool dynamic)
{
    // A negative size is clamped to 0, so glBufferData is never given a negative byte count.
    size = size_ > 0 ? size_ : 0;
    ogl.glGenBuffers(1, &bufferObject);
    ogl.glBindBuffer(gl::ELEMENT_ARRAY_BUFFER, bufferObject);
    ogl.glBufferData(gl::ELEMENT_ARRAY_BUFFER, size, nullptr, dynamic ? gl::DYNAMIC_DRAW : gl::STATIC_DRAW);
    // glGenBuffers only reports failure by leaving the name 0. That case is logged, and the object
    // lives on with name 0.
    if (bufferObject == 0)
        Log("Buffer::CreateBuffer() : (OpenGL Warning) Failed to Create Index Buffer!");
    indexType = type;
    ogl.glBindBuffer(gl::ELEMENT_ARRAY_BUFFER, 0);
}

IndexBuffer_ogl::~IndexBuffer_ogl()
{
    ogl.glDeleteBuffers(1, &bufferObject);
    bufferObject = 0;
}

void IndexBuffer_ogl::SetType(int type)
{
    indexType = type;
}

int IndexBuffer_ogl::GetType()
{
    return indexType;
}

void* IndexBuffer_ogl::Lock()
{
    ogl.glBindBuffer(gl::ELEMENT_ARRAY_BUFFER, bufferObject);
    // glMapBuffer gives null when mapping fails; the error is logged but not returned. The buffer
    // stays bound until Unlock.
    void* memory = ogl.glMapBuffer(gl::ELEMENT_ARRAY_BUFFER, gl::WRITE_ONLY);
    CheckGLError("IndexBuffer::Lock() : (OpenGL Warning) glMapBuffer()");
    return memory;
}

bool IndexBuffer_ogl::Unlock()
{
    ogl.glBindBuffer(gl::ELEMENT_ARRAY_BUFFER, bufferObject);
    // A false result means the contents were lost while mapped, and the indices must be written
    // again.
    const bool kept = ogl.glUnmapBuffer(gl::ELEMENT_ARRAY_BUFFER) != 0;
    CheckGLError("IndexBuffer::Unlock() : (OpenGL Warning) glUnmapBuffer()");
    ogl.glBindBuffer(gl::ELEMENT_ARRAY_BUFFER, 0);
    return kept;
}

} // namespace braxGame
