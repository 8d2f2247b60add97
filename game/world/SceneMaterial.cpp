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

// The picture of one texture slot: embedded (read and cached) or named (looked up). Pictures of
// the same name are not merged: a later embedded copy is cached too, and lookups find the first.
// Only the modes that name an index encoding (raw, runs) say how an embedded picture is stored;
// with any other the record can't be read on.
bool _ReadSlot(BinaryReader& in, Graphics* graphics, TextureCache& cache, const std::string& name,
               PaletteIndices encoding, bool buildMipmaps, const std::string& source, PixelBudget& pictures,
               Texture*& texture)
{
    texture = nullptr;
    if (!_FlagSet(in)) {
        texture = cache.Find(name);
        return in.Ok();
    }
    if (encoding != PaletteIndices::Raw && encoding != PaletteIndices::RunLength) {
        in.Fail();
        return false;
    }
    if (!ReadPalettePicture(graphics, in, encoding, buildMipmaps, texture, source, &pictures))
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
                       const std::string& source, PixelBudget& pictures)
{
    material = SceneMaterial();
    material.id = in.I32();
    material.textureName = ReadString8(in);
    if (!_ReadSlot(in, graphics, cache, material.textureName, PaletteIndices::Raw, true, source, pictures,
                   material.baseTexture))
        return false;

    const int8_t secondMode = in.I8();
    if (secondMode <= 0)
        return in.Ok();
    material.secondTextureName = ReadString8(in);
    return _ReadSlot(in, graphics, cache, material.secondTextureName, static_cast<PaletteIndices>(secondMode), false,
                     source, pictures, material.secondTexture);
}

} // namespace braxGame
