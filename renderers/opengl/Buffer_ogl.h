#pragma once
#include "engine/graphics/Graphics.h"

#include <vector>

namespace braxGame {

// A vertex buffer with a CPU shadow copy: Lock hands the copy out, and the next bind uploads it
// whole when it changed.
class Buffer_ogl : public Buffer {
public:
    Buffer_ogl(int size, int stride, bool dynamic);
    ~Buffer_ogl() override;

    bool SetFormat(const VertexElement* layout) override;
    const VertexElement* GetFormat() override;
    void SetStride(int bytes) override;
    int GetStride() override;
    void* Lock() override;
    bool Unlock() override;

    // Brings the buffer object up to date with the shadow copy (not while locked).
    void _Upload();
    unsigned int GetName() const { return bufferObject; }
    int GetSize() const { return size; }

private:
    unsigned int bufferObject = 0;
    std::vector<VertexElement> elements; // up to and including END; empty until SetFormat
    int stride = 0;
    int size = 0;
    std::vector<unsigned char> shadow;
    bool locked = false;
    bool dirty = false;
};

} // namespace braxGame
