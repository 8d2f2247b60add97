#include "bench/BenchDevices.h"

#include "bench/OglContext_osmesa.h"
#include "engine/Window.h"
#include "renderers/opengl/Graphics_ogl.h"
#include "renderers/software/Graphics_pgl.h"

#include <thread>
#include <unistd.h>

using namespace braxGame;

namespace {

// Nonzero while a software device is being made: the pipeline count it gets.
unsigned devicePipelines = 0;

} // namespace

// The software device takes its pipeline count from the hardware thread count when it is made;
// the benchmarks answer that one question themselves while they make a device, truthfully
// otherwise.
unsigned int std::thread::hardware_concurrency() noexcept
{
    if (devicePipelines > 0)
        return devicePipelines;
    const long count = sysconf(_SC_NPROCESSORS_ONLN);
    return count > 0 ? static_cast<unsigned>(count) : 0;
}

Graphics* CreateSoftwareDevice(Window* window, int pipelines)
{
    devicePipelines = static_cast<unsigned>(pipelines);
    Graphics* device = new Graphics_pgl(window);
    devicePipelines = 0;
    return device;
}

Graphics* CreateOpenGLDevice(Window* window)
{
    Graphics_ogl* device = new Graphics_ogl(window, new OglContext_osmesa(window->GetWidth(), window->GetHeight()));
    if (device->IsReady())
        return device;
    delete device;
    return nullptr;
}

bool ReadPicture(Graphics* device, std::vector<uint32_t>& pixels)
{
    const size_t width = static_cast<size_t>(device->GetWidth()), height = static_cast<size_t>(device->GetHeight());
    if (auto* software = dynamic_cast<Graphics_pgl*>(device)) {
        pixels.assign(software->GetFrameBuffer(), software->GetFrameBuffer() + width * height);
        return true;
    }
    return dynamic_cast<Graphics_ogl*>(device) && ReadOsMesaPicture(pixels, static_cast<int>(width), static_cast<int>(height));
}
