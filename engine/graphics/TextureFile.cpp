#include "engine/graphics/TextureFile.h"
#include "engine/BinaryReader.h"
#include "engine/ContentFile.h"
#include "engine/Helpers.h"
#include "engine/Log.h"
#include "engine/graphics/Graphics.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace braxGame {

namespace {

// A decoded palette picture, checked against the bytes it was read from.
struct PaletteImage {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> texels;
};

void _LogInvalid(const std::string& source)
{
    Log("Invalid Texture file: \"" + source + "\"");
}

// A run-length picture is not bounded by its bytes (one run can fill any number of pixels): this
// keeps a hostile file from asking for gigabytes.
const uint64_t MAX_RUN_LENGTH_PIXELS = 4096ull * 4096ull;

// Runs of (16-bit index, 32-bit length) until every pixel is filled; a length of 1 or less fills
// one pixel, and a run is cut at the last pixel.
bool _ReadRuns(BinaryReader& in, const std::vector<uint32_t>& palette, std::vector<uint32_t>& texels)
{
    size_t filled = 0;
    while (filled < texels.size()) {
        const uint16_t index = in.U16();
        const int32_t length = in.I32();
        if (!in.Ok() || index >= palette.size())
            return false;
        const size_t run = std::min<size_t>(length > 1 ? static_cast<size_t>(length) : 1, texels.size() - filled);
        std::fill_n(texels.begin() + static_cast<std::ptrdiff_t>(filled), run, palette[index]);
        filled += run;
    }
    return true;
}

// Palette count, palette, width, height and indices. False (reader marked failed) when a count or
// size is negative, more than the bytes left, or an index points past the palette.
bool _ReadImage(BinaryReader& in, PaletteImage& image, PaletteIndices encoding = PaletteIndices::Raw,
                PixelBudget* budget = nullptr)
{
    const int32_t paletteCount = in.I32();
    if (!in.Ok() || paletteCount < 0 || !in.Fits(static_cast<uint64_t>(paletteCount), PALETTE_COLOUR_BYTES)) {
        in.Fail();
        return false;
    }
    std::vector<uint32_t> palette(static_cast<size_t>(paletteCount));
    for (uint32_t& colour : palette)
        colour = in.U32();

    const int32_t width = in.I32();
    const int32_t height = in.I32();
    if (!in.Ok() || width <= 0 || height <= 0) {
        in.Fail();
        return false;
    }
    const uint64_t pixels = static_cast<uint64_t>(width) * static_cast<uint64_t>(height);
    const bool fits =
        encoding == PaletteIndices::Raw ? in.Fits(pixels, PALETTE_INDEX_BYTES) : pixels <= MAX_RUN_LENGTH_PIXELS;
    if (!fits) {
        in.Fail();
        return false;
    }
    if (budget) {
        if (pixels > budget->left) {
            budget->exceeded = true;
            in.Fail();
            return false;
        }
        budget->left -= pixels;
    }

    image.width = width;
    image.height = height;
    image.texels.resize(static_cast<size_t>(pixels));
    if (encoding == PaletteIndices::RunLength) {
        if (!_ReadRuns(in, palette, image.texels)) {
            in.Fail();
            return false;
        }
        return true;
    }
    for (uint32_t& texel : image.texels) {
        const uint16_t index = in.U16();
        if (index >= palette.size()) {
            in.Fail();
            return false;
        }
        texel = palette[index];
    }
    return true;
}

Texture* _MakeTexture(Graphics* graphics, const PaletteImage& image, bool buildMipmaps, const std::string& source)
{
    if (!graphics)
        return nullptr;
    Texture* texture = graphics->CreateTexture(TEXTURE_2D, image.width, image.height, nullptr, false);
    if (!texture) {
        Log("ReadPaletteTexture() : (Warning) Failed to Create Texture for \"" + source + "\"!");
        return nullptr;
    }
    void* texels = texture->Lock();
    if (!texels) {
        Log("ReadPaletteTexture() : (Warning) Failed to Lock Texture for \"" + source + "\"!");
        delete texture;
        return nullptr;
    }
    std::memcpy(texels, image.texels.data(), image.texels.size() * sizeof(uint32_t));
    texture->Unlock(buildMipmaps);
    return texture;
}

} // namespace

Texture* LoadTexture(const std::string& path, Graphics* graphics, bool buildMipmaps)
{
    const std::string fixed = FixPath(path);
    std::vector<uint8_t> bytes;
    if (!LoadContentFile(fixed, TEXTURE_FILE_MAGIC, "Texture", bytes))
        return nullptr;
    BinaryReader in(bytes);
    in.Skip(CONTENT_HEADER_BYTES);
    return ReadPaletteTexture(graphics, in, buildMipmaps, fixed);
}

Texture* ReadPaletteTexture(Graphics* graphics, BinaryReader& in, bool buildMipmaps, const std::string& source)
{
    in.U32(); // read and ignored
    PaletteImage image;
    if (!_ReadImage(in, image)) {
        _LogInvalid(source);
        return nullptr;
    }
    return _MakeTexture(graphics, image, buildMipmaps, source);
}

Texture* ReadEmbeddedTexture(Graphics* graphics, BinaryReader& in, const std::string& source)
{
    const int8_t present = in.I8();
    if (!in.Ok() || present <= 0)
        return nullptr;
    PaletteImage image;
    if (!_ReadImage(in, image)) {
        _LogInvalid(source);
        return nullptr;
    }
    return _MakeTexture(graphics, image, false, source);
}

bool ReadPalettePicture(Graphics* graphics, BinaryReader& in, PaletteIndices encoding, bool buildMipmaps,
                        Texture*& texture, const std::string& source, PixelBudget* budget)
{
    texture = nullptr;
    PaletteImage image;
    if (!_ReadImage(in, image, encoding, budget))
        return false;
    texture = _MakeTexture(graphics, image, buildMipmaps, source);
    return true;
}

} // namespace braxGame
