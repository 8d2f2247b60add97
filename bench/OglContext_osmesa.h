#pragma once
#include "renderers/opengl/OglContext.h"

#include <cstdint>
#include <vector>

namespace braxGame {

// An off-screen OpenGL context from Mesa's OSMesa (llvmpipe) for the OpenGL device natively: it
// draws into its own width x height frame, fills the device's entry-point table from the
// library and makes "swapping" wait until the frame is finished (glFinish). llvmpipe reads
// LP_NUM_THREADS once per process, when the first context is made.
class OglContext_osmesa : public OglContext {
public:
    OglContext_osmesa(int width, int height);
    ~OglContext_osmesa() override;
    bool IsCurrent() override { return current; }
    void* GetDeviceContext() override { return nullptr; }
    void SwapBuffers() override;

private:
    void* context = nullptr; // OSMesaContext
    std::vector<uint32_t> frame;
    bool current = false;
};

// The current OSMesa context's picture if it is width x height: 0xAARRGGBB pixels, top row first.
bool ReadOsMesaPicture(std::vector<uint32_t>& pixels, int width, int height);

} // namespace braxGame
