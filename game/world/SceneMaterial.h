#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace braxGame {

class BinaryReader;
class Graphics;
class Texture;
struct PixelBudget;

// One material of a level. Its textures belong to the level's texture cache.
struct SceneMaterial {
    int id = 0;
    std::string textureName;
    std::string secondTextureName; // empty without a second texture
    Texture* baseTexture = nullptr;
    Texture* secondTexture = nullptr;
};

// The textures a level file embeds, under the names its materials give them; owns them.
class TextureCache {
public:
    void Add(const std::string& name, Texture* texture);
    // The texture of the first entry with exactly that name, or null; never loads anything.
    Texture* Find(const std::string& name) const;
    void Clear() { entries.clear(); }
    size_t Size() const { return entries.size(); }

private:
    struct TextureCacheEntry {
        std::string name;
        std::unique_ptr<Texture> texture;
    };
    std::vector<TextureCacheEntry> entries;
};

// The picture pixels one level may embed: four of the largest pictures (4096 x 4096), 256 MiB of
// texels, many times what a real level holds. A run-length picture takes a few bytes whatever its
// size, so the file's length bounds nothing.
const uint64_t LEVEL_PICTURE_PIXELS = 4ull * 4096 * 4096;

// Reads one material record of a level file. An embedded picture becomes a texture of the cache
// (the base picture with mipmaps, the second without); a named one is taken from the cache, so
// only an earlier material can share its picture. False, with the reader failed, when the record
// doesn't fit its bytes or its pictures more than the pixels left (the budget then says so);
// source names the file for the device's log lines.
bool ReadSceneMaterial(BinaryReader& in, Graphics* graphics, TextureCache& cache, SceneMaterial& material,
                       const std::string& source, PixelBudget& pictures);

} // namespace braxGame
