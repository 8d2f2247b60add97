#pragma once
#include <memory>
#include <string>
#include <vector>

namespace braxGame {

class BinaryReader;
class Graphics;
class Texture;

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

// Reads one material record of a level file. An embedded picture becomes a texture of the cache
// (the base picture with mipmaps, the second without); a named one is taken from the cache, so
// only an earlier material can share its picture. False, with the reader failed, when the record
// doesn't fit its bytes; source names the file for the device's log lines.
bool ReadSceneMaterial(BinaryReader& in, Graphics* graphics, TextureCache& cache, SceneMaterial& material,
                       const std::string& source);

} // namespace braxGame
