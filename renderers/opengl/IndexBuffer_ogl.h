#pragma once
#include "engine/graphics/Graphics.h"

namespace braxGame {

// An index buffer written through a mapping of the driver's buffer.
class IndexBuffer_ogl : public IndexBuffer {
public:
    IndexBuffer_ogl(int size, int type, bool dynamic);
    ~IndexBuffer_ogl() override;

    void SetType(int type) override;
    int GetType() override;
    void* Lock() override;
    bool Unlock() override;

    unsigned int GetName() const { return bufferObject; }
    int GetSize() const { return size; }

private:
    unsigned int bufferObject = 0;
    int indexType = 0;
    int size = 0;
};

} // namespace braxGame
