/*
 * Wraps one OpenGL array buffer of fixed byte size, mirrored by a CPU block of the same size. Two
 * flags steer uploads: Lock sets both locked and dirty, and Unlock clears only locked. _Upload,
 * run when the buffer is bound, sends the whole block when dirty is set and locked is not.
 */
#include "renderers/opengl/Buffer_ogl.h"

#include "engine/Log.h"
#include "renderers/opengl/OglApi.h"

namespace braxGame {

Buffer_ogl::Buffer_ogl(int size_, int stride_, bool dynamic)
{
    // A negative size would make a shadow copy smaller than what callers are told to write.
    size = size_ > 0 ? size_ : 0;
    stride = stride_;
    ogl.glGenBuffers(1, &bufferObject);
    ogl.glBindBuffer(gl::ARRAY_BUFFER, bufferObject);
    ogl.glBufferData(gl::ARRAY_BUFFER, size, nullptr, dynamic ? gl::STREAM_DRAW : gl::STATIC_DRAW);
    CheckGLError("Buffer::CreateBuffer() : (OpenGL Warning) glBufferData()");
    if (bufferObject == 0)
        Log("Buffer::CreateBuffer() : (OpenGL Warning) Failed to Create Vertex Buffer!");
    // Unbinding here leaves the array-buffer binding at 0 after a buffer is created.
    ogl.glBindBuffer(gl::ARRAY_BUFFER, 0);
    shadow.resize(static_cast<size_t>(size));
}

Buffer_ogl::~Buffer_ogl()
{
    ogl.glDeleteBuffers(1, &bufferObject);
    bufferObject = 0;
}

bool Buffer_ogl::SetFormat(const VertexElement* layout)
{
    if (!layout)
        return false;
    elements.clear();
    // The END entry is copied too, so the array GetFormat returns stays terminated.
    for (const VertexElement* element = layout;; ++element) {
        elements.push_back(*element);
        if (element->type == END)
            break;
    }
    return true;
}

const VertexElement* Buffer_ogl::GetFormat()
{
    return elements.empty() ? nullptr : elements.data();
}

void Buffer_ogl::SetStride(int bytes)
{
    stride = bytes;
}

int Buffer_ogl::GetStride()
{
    return stride;
}

void* Buffer_ogl::Lock()
{
    locked = true;
    // dirty is set on every Lock, even when nothing gets written, so the next bind uploads the
    // full size again.
    dirty = true;
    return shadow.data();
}

bool Buffer_ogl::Unlock()
{
    locked = false;
    return true;
}

void Buffer_ogl::_Upload()
{
    // While the buffer is locked the upload is skipped and dirty stays set, so the change goes out
    // on the first bind after Unlock.
    if (locked) {
        Log("braxGraphics::Lock() : (OpenGL Warning) Vertex buffer still locked! Unlocking required before use!");
        return;
    }
    if (!dirty)
        return;
    ogl.glBindBuffer(gl::ARRAY_BUFFER, bufferObject);
    ogl.glBufferSubData(gl::ARRAY_BUFFER, 0, size, shadow.data());
    CheckGLError("Buffer::Lock() : (OpenGL Warning) glMapBuffer()");
    ogl.glBindBuffer(gl::ARRAY_BUFFER, 0);
    dirty = false;
}

} // namespace braxGame
