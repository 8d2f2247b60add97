// The texture reader, whole file.
#include "engine/graphics/TextureFile.h"
#include "tests/fuzz/FuzzSupport.h"
#include "tests/support/RecordingGraphics.h"

#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    RecordingGraphics graphics;
    const std::string path = WriteInput(data, size, "input.braxTexture");
    // Mipmaps are requested so the input reaches the mipmapped unlock. The texture is declared
    // after the device and so is destroyed first.
    std::unique_ptr<braxGame::Texture> texture(braxGame::LoadTexture(path, &graphics, true));
    return 0;
}
