/*
 * Writes the game's binary media files and checks content before it is written. Each Write
 * function starts its file with the same magic-and-version header, then writes records in a fixed
 * order through BinaryWriter. The reader depends on that order, so fields cannot be reordered on
 * one side only. Pictures are stored as a palette of 0xAARRGGBB colours plus 16-bit indices,
 * written raw or as runs. The Validate and Check functions return an empty string when everything
 * passes, or the first problem found as readable text.
 */
#include "tools/media/MediaFiles.h"
#include "game/world/SceneBatch.h"
#include "game/world/WeaponDefs.h"

#include <cmath>
#include <set>
#include <unordered_map>

namespace braxGame {

namespace {

const uint32_t fileVersion = 1;

void _Flag(BinaryWriter& out, bool set) { out.U8(set ? 1 : 0); }

// The magic identifies the kind of file, and fileVersion is shared by every kind written here.
void _WriteMagic(BinaryWriter& out, uint32_t magic)
{
    out.U32(magic);
    out.U32(fileVersion);
}

} // namespace

// ---- pictures ----

bool Picture::FromPixels(const std::vector<uint32_t>& pixels, int width, int height, Picture& out)
{
    // Colours get palette slots in the order they first appear, so the first pixel's colour is
    // slot 0. More than 65536 distinct colours cannot fit 16-bit indices. Then the function
    // returns false and out is left partly filled.
    out = Picture();
    out.width = width;
    out.height = height;
    out.indices.reserve(pixels.size());
    std::unordered_map<uint32_t, uint16_t> slots;
    for (uint32_t colour : pixels) {
        auto found = slots.find(colour);
        if (found == slots.end()) {
            if (out.palette.size() >= 65536)
                return false;
            found = slots.emplace(colour, static_cast<uint16_t>(out.palette.size())).first;
            out.palette.push_back(colour);
        }
        out.indices.push_back(found->second);
    }
    return true;
}

std::vector<uint32_t> Picture::Pixels() const
{
    std::vector<uint32_t> pixels;
    pixels.reserve(indices.size());
    for (uint16_t index : indices)
        pixels.push_back(index < palette.size() ? palette[index] : 0);
    return pixels;
}

// The layout is: palette size, colours, width, height, then the pixel indices. Raw writes one U16
// per pixel. The other encoding writes (index U16, run length I32) pairs for runs of equal
// indices.
void WritePictureBlock(BinaryWriter& out, const Picture& picture, PaletteIndices encoding)
{
    out.I32(static_cast<int32_t>(picture.palette.size()));
    for (uint32_t colour : picture.palette)
        out.U32(colour);
    out.I32(picture.width);
    out.I32(picture.height);
    if (encoding == PaletteIndices::Raw) {
        for (uint16_t index : picture.indices)
            out.U16(index);
        return;
    }
    // For example, the indices 3,3,3,7 become (3,3) and (7,1). Runs stop at 0x7fffffff so the
    // length fits the I32.
    for (size_t i = 0; i < picture.indices.size();) {
        size_t run = 1;
        while (i + run < picture.indices.size() && picture.indices[i + run] == picture.indices[i] && run < 0x7fffffff)
            ++run;
        out.U16(picture.indices[i]);
        out.I32(static_cast<int32_t>(run));
        i += run;
    }
}

// A one-byte flag comes first, so the reader knows whether a picture block follows.
void WriteEmbeddedPicture(BinaryWriter& out, const Picture* picture)
{
    _Flag(out, picture != nullptr);
    if (picture)
        WritePictureBlock(out, *picture);
}

// The zero U32 between the header and the picture is written for every texture file.
void WriteTextureFile(BinaryWriter& out, const Picture& picture)
{
    _WriteMagic(out, TEXTURE_FILE_MAGIC);
    out.U32(0);
    WritePictureBlock(out, picture);
}

// ---- scene ----

void VisNodeRecord::SetVisible(int32_t node)
{
    const size_t word = static_cast<size_t>(node / 4);
    if (visibleWords.size() <= word)
        visibleWords.resize(word + 1, 0);
    visibleWords[word] |= 1u << (node % 4);
}

// Nodes are written depth first, parent before children. Children follow only when the node is not
// a leaf, so the leaf flag tells the reader whether to recurse.
void WriteVisNode(BinaryWriter& out, const VisNodeRecord& node)
{
    out.I32(node.id);
    out.F32(node.minX);
    out.F32(node.maxX);
    out.F32(node.minZ);
    out.F32(node.maxZ);
    out.I32(static_cast<int32_t>(node.visibleWords.size()));
    for (uint32_t word : node.visibleWords)
        out.U32(word);
    out.U8(node.ignored);
    _Flag(out, node.leaf);
    if (!node.leaf)
        for (const auto& child : node.children)
            WriteVisNode(out, child);
}

// The sections are written in this order: meshes, materials, visibility tree, props, spawns,
// triggers, then a zero record count. Each vertex is seven floats, position followed by two UV
// pairs.
void WriteScene(BinaryWriter& out, const SceneFile& scene)
{
    _WriteMagic(out, SCENE_FILE_MAGIC);
    out.I32(static_cast<int32_t>(scene.meshes.size()));
    for (const auto& mesh : scene.meshes) {
        out.I32(mesh.material);
        out.I32(static_cast<int32_t>(mesh.vertices.size()));
        for (const auto& v : mesh.vertices)
            for (float f : {v.x, v.y, v.z, v.u, v.v, v.u2, v.v2})
                out.F32(f);
        out.I32(static_cast<int32_t>(mesh.indices.size()));
        for (uint16_t index : mesh.indices)
            out.U16(index);
        out.U8(mesh.flag1);
        out.U8(mesh.flag2);
    }
    out.I32(static_cast<int32_t>(scene.materials.size()));
    for (const auto& material : scene.materials) {
        out.I32(material.id);
        out.String8(material.textureName);
        _Flag(out, material.baseEmbedded);
        if (material.baseEmbedded)
            WritePictureBlock(out, material.base);
        // This byte also tells the reader whether a second texture follows: it is 0 without one,
        // otherwise the second texture's encoding.
        out.U8(material.hasSecond ? static_cast<uint8_t>(material.secondEncoding) : 0);
        if (!material.hasSecond)
            continue;
        out.String8(material.secondName);
        _Flag(out, material.secondEmbedded);
        if (material.secondEmbedded)
            WritePictureBlock(out, material.second, material.secondEncoding);
    }
    // The tree flag is written as an I32, not with _Flag.
    out.I32(scene.hasTree ? 1 : 0);
    if (scene.hasTree)
        WriteVisNode(out, scene.tree);
    out.I32(static_cast<int32_t>(scene.props.size()));
    for (const auto& prop : scene.props) {
        out.I32(prop.type);
        out.F32(prop.x);
        out.F32(prop.y);
        out.F32(prop.z);
    }
    out.I32(static_cast<int32_t>(scene.spawns.size()));
    for (const auto& spawn : scene.spawns) {
        out.I32(spawn.type);
        out.F32(spawn.x);
        out.F32(spawn.y);
        out.F32(spawn.z);
        // Dialogue and trigger scripts are written only when non-empty, after a flag. This is why
        // empty text and missing text read back the same.
        _Flag(out, !spawn.dialog.empty());
        if (!spawn.dialog.empty())
            out.String32(spawn.dialog);
    }
    out.I32(static_cast<int32_t>(scene.triggers.size()));
    for (const auto& trigger : scene.triggers) {
        out.String8(trigger.name);
        out.I32(trigger.kind);
        out.F32(trigger.x);
        out.F32(trigger.y);
        out.F32(trigger.z);
        out.F32(trigger.size);
        _Flag(out, trigger.repeat);
        _Flag(out, !trigger.script.empty());
        if (!trigger.script.empty())
            out.String32(trigger.script);
    }
    out.I32(0); // no extra records, so no trailer either
}

// ---- props ----

void WriteProps(BinaryWriter& out, const std::vector<PropTypeRecord>& types)
{
    // Each prop type stores two pictures, normal and destroyed. Each starts with the
    // PROP_PICTURE_MODE byte, then its name, a presence flag and an optional picture block.
    _WriteMagic(out, PROPS_FILE_MAGIC);
    out.I32(static_cast<int32_t>(types.size()));
    for (const auto& type : types) {
        out.I32(type.typeId);
        out.String8(type.name);
        out.F32(type.width);
        out.F32(type.height);
        out.F32(type.offsetX);
        out.F32(type.offsetY);
        _Flag(out, type.solid);
        _Flag(out, type.destructible);
        _Flag(out, type.explodes);
        out.I32(type.explosion);
        _Flag(out, type.givesWeapon);
        out.I32(type.weapon);
        _Flag(out, type.givesHealth);
        out.I32(type.amount);
        out.U8(PROP_PICTURE_MODE);
        out.String8(type.pictureName);
        _Flag(out, type.hasPicture);
        if (type.hasPicture)
            WritePictureBlock(out, type.picture);
        out.U8(PROP_PICTURE_MODE);
        out.String8(type.destroyedName);
        _Flag(out, type.hasDestroyed);
        if (type.hasDestroyed)
            WritePictureBlock(out, type.destroyed);
    }
}

// ---- actor definitions ----

void WriteNpcs(BinaryWriter& out, const std::vector<ActorTypeRecord>& types)
{
    _WriteMagic(out, NPC_FILE_MAGIC);
    out.I32(static_cast<int32_t>(types.size()));
    for (const auto& type : types) {
        out.I32(type.typeId);
        out.String8(type.name);
        out.F32(type.width);
        out.F32(type.height);
        out.I32(type.team);
        out.I32(type.health);
        out.I32(type.projectileValue);
        out.F32(type.speed);
        out.F32(type.attackInterval);
        out.I32(type.projectile);
        out.I32(type.bloodType);
        _Flag(out, type.painPauses);
        out.String8(type.attackSound);
        out.String8(type.idleSound);
        out.String8(type.repositionSound);
        out.String8(type.deathSound);
        // Without a sheet, the record ends with this 0 byte, and neither the name nor the picture
        // is written.
        out.U8(type.hasSheet ? ACTOR_SHEET_PRESENT : 0);
        if (!type.hasSheet)
            continue;
        out.String8(type.sheetName);
        _Flag(out, type.hasPicture);
        if (type.hasPicture)
            WritePictureBlock(out, type.sheet);
    }
}

// ---- weapons ----

namespace {

// Each frame is written with a presence flag that is always set, because every frame here exists.
void _WriteFrames(BinaryWriter& out, const std::vector<Picture>& frames)
{
    out.I32(static_cast<int32_t>(frames.size()));
    for (const auto& frame : frames)
        WriteEmbeddedPicture(out, &frame);
}

void _WriteSet(BinaryWriter& out, const ParticleSetRecord& set)
{
    out.F32(set.size);
    out.F32(set.sizeGrowth);
    out.F32(set.speed);
    out.F32(set.lifetime);
    out.I32(set.count);
}

} // namespace

// The order is weapons, projectiles, default explosion indices, then explosions. Indices such as
// weapon.projectile and projectile.explosion refer to positions in these lists, which
// ValidateWeapons checks.
void WriteWeapons(BinaryWriter& out, const WeaponsFile& file)
{
    _WriteMagic(out, WEAPONS_FILE_MAGIC);
    out.I32(static_cast<int32_t>(file.weapons.size()));
    for (const auto& weapon : file.weapons) {
        out.String8(weapon.name);
        out.I32(weapon.damage);
        out.F32(weapon.fireInterval);
        out.I32(weapon.projectile);
        out.I32(weapon.pellets);
        out.F32(weapon.spread);
        out.I32(weapon.maxAmmo);
        out.F32(weapon.fireFrameTime);
        out.F32(weapon.recoverTime);
        out.F32(weapon.recoil);
        out.I32(weapon.slot);
        out.I32(weapon.shellKind);
        out.I32(weapon.automatic);
        out.String8(weapon.fireSound);
        _WriteFrames(out, weapon.idleFrames);
        _WriteFrames(out, weapon.firingFrames);
        _WriteFrames(out, weapon.recoverFrames);
    }
    out.I32(static_cast<int32_t>(file.projectiles.size()));
    for (const auto& projectile : file.projectiles) {
        out.String8(projectile.name);
        out.F32(projectile.size);
        out.F32(projectile.sizeGrowth);
        out.F32(projectile.speed);
        out.F32(projectile.gravity);
        out.F32(projectile.range);
        out.I32(projectile.explosion);
        WriteEmbeddedPicture(out, projectile.hasParticle ? &projectile.particle : nullptr);
        WriteEmbeddedPicture(out, projectile.hasTrail ? &projectile.trail : nullptr);
    }
    // No count is written before the defaults. The reader must expect exactly as many as
    // file.defaults holds.
    for (int32_t index : file.defaults)
        out.I32(index);
    out.I32(static_cast<int32_t>(file.explosions.size()));
    for (const auto& explosion : file.explosions) {
        out.String8(explosion.name);
        _WriteSet(out, explosion.first);
        _WriteSet(out, explosion.second);
        out.I32(explosion.damage);
        out.F32(explosion.radius);
        out.String8(explosion.sound);
        WriteEmbeddedPicture(out, explosion.hasFirst ? &explosion.firstPicture : nullptr);
        WriteEmbeddedPicture(out, explosion.hasSecond ? &explosion.secondPicture : nullptr);
    }
}

// ---- cutscenes ----

void WriteCutscene(BinaryWriter& out, const std::vector<CutscenePageRecord>& pages)
{
    // Each page stores its time, text and sound name. A picture follows only when the page has
    // one.
    _WriteMagic(out, CUTSCENE_FILE_MAGIC);
    out.I32(static_cast<int32_t>(pages.size()));
    for (const auto& page : pages) {
        out.F32(page.time);
        out.String32(page.text);
        out.String32(page.sound);
        // The picture flag of a page is an I32, not the one-byte _Flag.
        out.I32(page.hasPicture ? 1 : 0);
        if (!page.hasPicture)
            continue;
        out.String8(page.pictureName);
        out.U32(0);
        WritePictureBlock(out, page.picture);
    }
}

// ---- what the engine relies on ----

bool IsAscii(const std::string& text)
{
    // Accepts printable codes 32 to 127 plus newline, carriage return and tab. Any byte of 128 or
    // more fails, so UTF-8 text with accents is rejected.
    for (unsigned char c : text)
        if (c >= 128 || (c < 32 && c != '\n' && c != '\r' && c != '\t'))
            return false;
    return true;
}

namespace {

struct Vec {
    double x, y, z;
};
Vec _Sub(const SceneVertex& a, const SceneVertex& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec _Cross(Vec a, Vec b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
double _Dot(Vec a, Vec b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
double _Length(Vec a) { return std::sqrt(_Dot(a, a)); }

// ids is shared across the whole recursion, so a duplicate id anywhere in the tree is found.
// Checks run parent first, and the first problem stops the walk.
std::string _CheckVisNode(const VisNodeRecord& node, std::set<int32_t>& ids)
{
    if (node.id < 0)
        return "visibility node with a negative id " + std::to_string(node.id);
    if (!ids.insert(node.id).second)
        return "visibility node id " + std::to_string(node.id) + " used twice";
    if (!(node.minX <= node.maxX && node.minZ <= node.maxZ))
        return "visibility node " + std::to_string(node.id) + " with an empty rectangle";
    if (node.leaf)
        return "";
    if (node.children.size() != 4)
        return "visibility node " + std::to_string(node.id) + " without four children";
    for (const auto& child : node.children) {
        std::string problem = _CheckVisNode(child, ids);
        if (!problem.empty())
            return problem;
    }
    return "";
}

} // namespace

// Checks that a polygon has 3 to 26 corners, is not degenerate, lies in one plane and is convex.
// It returns an empty string when all checks pass.
std::string CheckPolygon(const std::vector<SceneVertex>& corners)
{
    const size_t n = corners.size();
    if (n < 3)
        return "a polygon needs at least 3 corners";
    if (n > 26)
        return "a polygon may have at most 26 corners, this one has " + std::to_string(n);
    // Newell's normal: robust for any planar polygon whatever its first corners.
    Vec normal{0, 0, 0};
    double extent = 0;
    // For the unit square (0,0,0),(1,0,0),(1,1,0),(0,1,0), only normal.z builds up, to 2, which is
    // twice the area. extent becomes 1, the longest edge.
    for (size_t i = 0; i < n; ++i) {
        const SceneVertex& a = corners[i];
        const SceneVertex& b = corners[(i + 1) % n];
        normal.x += (a.y - b.y) * (a.z + b.z);
        normal.y += (a.z - b.z) * (a.x + b.x);
        normal.z += (a.x - b.x) * (a.y + b.y);
        extent = std::max(extent, _Length(_Sub(a, b)));
    }
    const double length = _Length(normal);
    if (length < 1e-9 || extent < 1e-6)
        return "degenerate polygon (no area)";
    // After normalising, dot products with the normal are true distances from the polygon's plane.
    normal = {normal.x / length, normal.y / length, normal.z / length};
    // Each corner's distance from the plane through corner 0 may be up to 0.001 times the longest
    // edge, and never less than 0.001. This lets large polygons tolerate rounding in their
    // coordinates.
    for (size_t i = 0; i < n; ++i)
        if (std::fabs(_Dot(_Sub(corners[i], corners[0]), normal)) > 1e-3 * std::max(1.0, extent))
            return "polygon is not planar";
    // At each corner, the cross product of the incoming and outgoing edges must not point against
    // the normal. Collinear corners give about 0 and still pass, and the tolerance grows with the
    // square of the polygon's size.
    for (size_t i = 0; i < n; ++i) {
        const Vec turn = _Cross(_Sub(corners[(i + 1) % n], corners[i]), _Sub(corners[(i + 2) % n], corners[(i + 1) % n]));
        if (_Dot(turn, normal) < -1e-6 * extent * extent)
            return "polygon is not convex";
    }
    return "";
}

// Checks each mesh in turn, then the vertex totals per material, the texture embedding order, the
// visibility tree, and the spawn and trigger text. It returns the first problem, prefixed with the
// mesh or material number where that applies.
std::string ValidateScene(const SceneFile& scene)
{
    for (size_t m = 0; m < scene.meshes.size(); ++m) {
        const auto& mesh = scene.meshes[m];
        const std::string where = "mesh " + std::to_string(m) + ": ";
        if (mesh.material < 0 || static_cast<size_t>(mesh.material) >= scene.materials.size())
            return where + "material index " + std::to_string(mesh.material) + " out of range";
        std::string problem = CheckPolygon(mesh.vertices);
        if (!problem.empty())
            return where + problem;
        // Index counts must be a multiple of 3. A mesh without indices must have a vertex count
        // that is a multiple of 3 instead.
        if (mesh.indices.size() % 3 != 0 || (mesh.indices.empty() && mesh.vertices.size() % 3 != 0))
            return where + "triangle indices must come in threes";
        for (uint16_t index : mesh.indices)
            if (index >= mesh.vertices.size())
                return where + "index " + std::to_string(index) + " out of range";
    }
    // The game draws each material's meshes from one batch with 16-bit indices.
    std::vector<int64_t> batchVertices(scene.materials.size(), 0);
    // Material indices were checked against the range above, so indexing batchVertices here stays
    // in bounds.
    for (const auto& mesh : scene.meshes)
        batchVertices[static_cast<size_t>(mesh.material)] += static_cast<int64_t>(mesh.vertices.size());
    for (size_t m = 0; m < batchVertices.size(); ++m)
        if (batchVertices[m] > BATCH_VERTEX_LIMIT)
            return "material " + std::to_string(m) + ": " + std::to_string(batchVertices[m]) +
                   " vertices, more than the " + std::to_string(BATCH_VERTEX_LIMIT) + " one draw can index";
    // A texture's first use must embed its pixels, and later uses may name it without pixels. For
    // example, "stone" embedded in material 0 can be reused by material 3, but not the other way
    // round.
    std::set<std::string> embedded;
    for (size_t m = 0; m < scene.materials.size(); ++m) {
        const auto& material = scene.materials[m];
        const std::string where = "material " + std::to_string(m) + ": ";
        if (material.baseEmbedded)
            embedded.insert(material.textureName);
        else if (!embedded.count(material.textureName))
            return where + "texture \"" + material.textureName + "\" is reused before it was embedded";
        if (!material.hasSecond)
            continue;
        if (material.secondEmbedded)
            embedded.insert(material.secondName);
        else if (!embedded.count(material.secondName))
            return where + "texture \"" + material.secondName + "\" is reused before it was embedded";
    }
    // A scene without a tree skips these checks, and WriteScene writes a 0 in the tree's place.
    if (scene.hasTree) {
        std::set<int32_t> ids;
        std::string problem = _CheckVisNode(scene.tree, ids);
        if (!problem.empty())
            return problem;
    }
    for (size_t i = 0; i < scene.spawns.size(); ++i)
        if (!IsAscii(scene.spawns[i].dialog))
            return "actor spawn " + std::to_string(i) + ": dialogue is not plain ASCII";
    for (size_t i = 0; i < scene.triggers.size(); ++i) {
        const auto& trigger = scene.triggers[i];
        if (trigger.kind < 0 || trigger.kind > 3)
            return "trigger " + trigger.name + ": kind must be 0 to 3";
        if (!IsAscii(trigger.name) || !IsAscii(trigger.script))
            return "trigger " + trigger.name + ": name or script is not plain ASCII";
    }
    return "";
}

// Checks slot and projectile index for each weapon, plus its pellet count, fire interval and
// animation frames. It then checks projectile speeds and explosion indices, particle counts, the
// default indices and the number of explosions. At least one weapon must use slot 1.
std::string ValidateWeapons(const WeaponsFile& file)
{
    bool slotOne = false;
    const int32_t projectiles = static_cast<int32_t>(file.projectiles.size());
    const int32_t explosions = static_cast<int32_t>(file.explosions.size());
    for (const auto& weapon : file.weapons) {
        slotOne = slotOne || weapon.slot == 1;
        if (weapon.slot < 0 || weapon.slot > 9)
            return "weapon " + weapon.name + ": slot must be 0 to 9";
        if (weapon.projectile < 0 || weapon.projectile >= projectiles)
            return "weapon " + weapon.name + ": projectile index out of range";
        if (weapon.pellets < 1 || weapon.pellets > MAX_EFFECT_PARTICLES)
            return "weapon " + weapon.name + ": needs 1 to " + std::to_string(MAX_EFFECT_PARTICLES) + " pellets";
        if (weapon.fireInterval <= 0)
            return "weapon " + weapon.name + ": fire interval must be positive";
        if (weapon.idleFrames.empty() || weapon.firingFrames.empty() || weapon.recoverFrames.empty())
            return "weapon " + weapon.name + ": needs idle, firing and recover frames";
    }
    if (!slotOne)
        return "no weapon in slot 1 (the starting weapon)";
    for (const auto& projectile : file.projectiles) {
        if (!(projectile.speed > 0))
            return "projectile " + projectile.name + ": speed must be positive";
        if (projectile.explosion < -4 || projectile.explosion >= explosions)
            return "projectile " + projectile.name + ": explosion index out of range";
    }
    for (const auto& explosion : file.explosions)
        for (const ParticleSetRecord* set : {&explosion.first, &explosion.second})
            if (set->count < 0 || set->count > MAX_EFFECT_PARTICLES)
                return "explosion " + explosion.name + ": particle counts must be 0 to " +
                       std::to_string(MAX_EFFECT_PARTICLES);
    // Each default must name an existing explosion.
    for (int32_t index : file.defaults)
        if (index < 0 || index >= explosions)
            return "default explosion " + std::to_string(index) + " out of range";
    // The explosion list must hold at least 16 entries, so that index 15 exists.
    if (explosions <= 15)
        return "explosion 15 (mechanical gibs) is missing";
    return "";
}

} // namespace braxGame
