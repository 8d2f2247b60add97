#include "game/world/SceneMaterial.h"
#include "engine/BinaryReader.h"
#include "engine/Helpers.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/TextureFile.h"

namespace braxGame {

namespace {

bool _FlagSet(BinaryReader& in)
{
    return in.I8() > 0;
}

const int8_t RAW_INDICES = 1;
const int8_t RUN_LENGTH_INDICES = 2;

// The picture of one texture slot: embedded (read and cached) or named (looked up). Pictures of
// the same name are not merged: a later embedded copy is cached too, and lookups find the first.
// Only the modes 1 (raw) and 2 (runs) say how an embedded picture is stored; with any other the
// record can't be read on.
bool _ReadSlot(BinaryReader& in, Graphics* graphics, TextureCache& cache, const std::string& name, int8_t mode,
               bool buildMipmaps, const std::string& source, uint64_t& pixelsLeft, Texture*& texture)
{
    texture = nullptr;
    if (!_FlagSet(in)) {
        texture = cache.Find(name);
        return in.Ok();
    }
    if (mode != RAW_INDICES && mode != RUN_LENGTH_INDICES) {
        in.Fail();
        return false;
    }
    const PaletteIndices encoding = mode == RUN_LENGTH_INDICES ? PaletteIndices::RunLength : PaletteIndices::Raw;
    if (!ReadPalettePicture(graphics, in, encoding, buildMipmaps, texture, source, &pixelsLeft))
        return false;
    if (texture)
        cache.Add(name, texture);
    return true;
}

} // namespace

void TextureCache::Add(const std::string& name, Texture* texture)
{
    entries.push_back(TextureCacheEntry{name, std::unique_ptr<Texture>(texture)});
}

Texture* TextureCache::Find(const std::string& name) const
{
    for (const TextureCacheEntry& entry : entries) {
        if (entry.name == name)
            return entry.texture.get();
    }
    return nullptr;
}

bool ReadSceneMaterial(BinaryReader& in, Graphics* graphics, TextureCache& cache, SceneMaterial& material,
                       const std::string& source, uint64_t& picturePixelsLeft)
{
    material = SceneMaterial();
    material.id = in.I32();
    material.textureName = ReadString8(in);
    if (!_ReadSlot(in, graphics, cache, material.textureName, RAW_INDICES, true, source, picturePixelsLeft,
                   material.baseTexture))
        return false;

    const int8_t secondMode = in.I8();
    if (secondMode <= 0)
        return in.Ok();
    material.secondTextureName = ReadString8(in);
    return _ReadSlot(in, graphics, cache, material.secondTextureName, secondMode, false, source, picturePixelsLeft,
                     material.secondTexture);
}

} // namespace braxGame
