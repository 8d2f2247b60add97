#pragma once
#include "engine/BinaryWriter.h"
#include "engine/graphics/TextureFormat.h"
#include "game/states/CutsceneFormat.h"
#include "game/world/ActorFormat.h"
#include "game/world/SceneFormat.h"
#include "game/world/WeaponsFormat.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// The game's binary media formats as plain records, with one writer per file kind. The content
// builder writes Media\ with it, and test fixtures build their files with it; the game's own
// readers read the files back. Magic numbers and record sizes come from each format's header
// beside its reader.
namespace braxGame {

// A palette picture: 32-bit colours 0xAARRGGBB and one 16-bit index per pixel, rows from the top.
struct Picture {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint32_t> palette;
    std::vector<uint16_t> indices;

    // Builds the palette from the distinct colours; false when there are more than 65536.
    static bool FromPixels(const std::vector<uint32_t>& pixels, int width, int height, Picture& out);
    std::vector<uint32_t> Pixels() const;
};

void WritePictureBlock(BinaryWriter& out, const Picture& picture, PaletteIndices encoding = PaletteIndices::Raw);
// The presence-byte variant the weapons file embeds (no picture: a single 0 byte).
void WriteEmbeddedPicture(BinaryWriter& out, const Picture* picture);

// .braxTexture: magic, a version, then the image body (an unused number, then the block).
void WriteTextureFile(BinaryWriter& out, const Picture& picture);

// Scene file.
struct SceneVertex {
    float x = 0, y = 0, z = 0, u = 0, v = 0, u2 = 0, v2 = 0;
};
struct SceneMeshRecord {
    int32_t material = 0;
    std::vector<SceneVertex> vertices;
    std::vector<uint16_t> indices;
    uint8_t flag1 = 0, flag2 = 0;
};
struct SceneMaterialRecord {
    int32_t id = 0;
    std::string textureName;
    bool baseEmbedded = false;
    Picture base;
    bool hasSecond = false;
    PaletteIndices secondEncoding = PaletteIndices::Raw;
    std::string secondName;
    bool secondEmbedded = false;
    Picture second;
};
struct VisNodeRecord {
    int32_t id = 0;
    float minX = 0, maxX = 0, minZ = 0, maxZ = 0;
    std::vector<uint32_t> visibleWords; // four node ids per word, in its lowest four bits
    uint8_t ignored = 0;                // the byte after the words, which the game reads past
    bool leaf = true;
    std::vector<VisNodeRecord> children; // four for a node that is not a leaf

    void SetVisible(int32_t node);
};
struct PlacedPropRecord {
    int32_t type = 0;
    float x = 0, y = 0, z = 0;
};
struct ActorSpawnRecord {
    int32_t type = 0;
    float x = 0, y = 0, z = 0;
    std::string dialog; // written with the has-dialog flag when not empty
};
struct TriggerRecord {
    std::string name;
    int32_t kind = 1;
    float x = 0, y = 0, z = 0, size = 1;
    bool repeat = false;
    std::string script; // written with the has-script flag when not empty
};
struct SceneFile {
    std::vector<SceneMeshRecord> meshes;
    std::vector<SceneMaterialRecord> materials;
    bool hasTree = false;
    VisNodeRecord tree;
    std::vector<PlacedPropRecord> props;
    std::vector<ActorSpawnRecord> spawns;
    std::vector<TriggerRecord> triggers;
};
void WriteScene(BinaryWriter& out, const SceneFile& scene);
// One node record and its subtree, depth first, as the scene file holds the tree.
void WriteVisNode(BinaryWriter& out, const VisNodeRecord& node);

// Props file.
struct PropTypeRecord {
    int32_t typeId = 0;
    std::string name;
    float width = 1, height = 1, offsetX = 0, offsetY = 0;
    bool solid = false, destructible = false, explodes = false;
    int32_t explosion = -1;
    bool givesWeapon = false;
    int32_t weapon = 0;
    bool givesHealth = false;
    int32_t amount = 0;
    bool hasPicture = false;
    std::string pictureName;
    Picture picture;
    bool hasDestroyed = false;
    std::string destroyedName;
    Picture destroyed;
};
void WriteProps(BinaryWriter& out, const std::vector<PropTypeRecord>& types);

// Actor definitions file.
struct ActorTypeRecord {
    int32_t typeId = 0;
    std::string name;
    float width = 1, height = 2;
    int32_t team = 1, health = 100, projectileValue = 10;
    float speed = 2, attackInterval = 1;
    int32_t projectile = 0, bloodType = -1;
    bool painPauses = true;
    std::string attackSound, idleSound, repositionSound, deathSound;
    bool hasSheet = false;
    std::string sheetName;
    bool hasPicture = false;
    Picture sheet;
};
void WriteNpcs(BinaryWriter& out, const std::vector<ActorTypeRecord>& types);

// Weapons file.
struct WeaponRecord {
    std::string name;
    int32_t damage = 10;
    float fireInterval = 0.5f;
    int32_t projectile = 0, pellets = 1;
    float spread = 0;
    int32_t maxAmmo = 0;
    float fireFrameTime = 0.1f, recoverTime = 0.2f, recoil = 0.1f;
    int32_t slot = 1, shellKind = 0, automatic = 0;
    std::string fireSound;
    std::vector<Picture> idleFrames, firingFrames, recoverFrames;
};
struct ProjectileRecord {
    std::string name;
    float size = 0.2f, sizeGrowth = 0, speed = 30, gravity = 0, range = 50;
    int32_t explosion = -1;
    bool hasParticle = false;
    Picture particle;
    bool hasTrail = false;
    Picture trail;
};
struct ParticleSetRecord {
    float size = 0.5f, sizeGrowth = 0, speed = 1, lifetime = 0.5f;
    int32_t count = 0;
};
struct ExplosionRecord {
    std::string name;
    ParticleSetRecord first, second;
    int32_t damage = 0;
    float radius = 0;
    std::string sound;
    bool hasFirst = false;
    Picture firstPicture;
    bool hasSecond = false;
    Picture secondPicture;
};
struct WeaponsFile {
    std::vector<WeaponRecord> weapons;
    std::vector<ProjectileRecord> projectiles;
    std::array<int32_t, DEFAULT_EXPLOSION_COUNT> defaults{{0, 0, 0, 0}};
    std::vector<ExplosionRecord> explosions;
};
void WriteWeapons(BinaryWriter& out, const WeaponsFile& file);

// Cutscene file.
struct CutscenePageRecord {
    float time = 0; // 0: waits for the use key
    std::string text;
    std::string sound;
    bool hasPicture = false;
    std::string pictureName;
    Picture picture;
};
void WriteCutscene(BinaryWriter& out, const std::vector<CutscenePageRecord>& pages);

// What the engine relies on beyond the byte layout. Each returns an empty text when the records
// are fine, else one message naming the record ("mesh 3: ...").
std::string ValidateScene(const SceneFile& scene);
std::string ValidateWeapons(const WeaponsFile& file);
// A polygon the level may hold: 3 to 26 corners, planar and convex. Empty when it is.
std::string CheckPolygon(const std::vector<SceneVertex>& corners);
bool IsAscii(const std::string& text);

} // namespace braxGame
