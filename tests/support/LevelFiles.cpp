#include "tests/support/LevelFiles.h"
#include "game/world/SceneObject.h"
#include "engine/graphics/TextureFile.h"
#include "game/world/ActorDefinitions.h"

using namespace braxGame;

std::string Bytes(const BinaryWriter& w)
{
    return std::string(w.Data().begin(), w.Data().end());
}

void WriteMesh(BinaryWriter& w, int material, const std::vector<braxVector>& corners,
               const std::vector<uint16_t>& indices)
{
    w.I32(material);
    w.I32(static_cast<int32_t>(corners.size()));
    for (const braxVector& c : corners) {
        w.F32(c.x);
        w.F32(c.y);
        w.F32(c.z);
        for (int uv = 0; uv < 4; ++uv)
            w.F32(0);
    }
    w.I32(static_cast<int32_t>(indices.size()));
    for (uint16_t i : indices)
        w.U16(i);
    w.I8(1);
    w.I8(0);
}

void WritePicture(BinaryWriter& w, uint32_t colour, int width, int height)
{
    w.I32(1);
    w.U32(colour);
    w.I32(width);
    w.I32(height);
    for (int i = 0; i < width * height; ++i)
        w.U16(0);
}

std::string TextureFileBytes(uint32_t colour, int width, int height)
{
    BinaryWriter w;
    w.U32(TEXTURE_FILE_MAGIC);
    w.I32(0);
    w.I32(0);
    WritePicture(w, colour, width, height);
    return Bytes(w);
}

void WriteNode(BinaryWriter& w, const NodeRecord& node)
{
    w.I32(node.id);
    w.F32(node.minX);
    w.F32(node.maxX);
    w.F32(node.minZ);
    w.F32(node.maxZ);
    w.I32(static_cast<int32_t>(node.words.size()));
    for (uint32_t word : node.words)
        w.U32(word);
    w.U8(0xAB); // the byte nobody reads
    w.U8(node.children.empty() ? 1 : 0);
    for (const NodeRecord& child : node.children)
        WriteNode(w, child);
}

void WriteTrigger(BinaryWriter& w, const TriggerEntry& entry)
{
    w.String8(entry.name);
    w.I32(entry.kind);
    w.F32(entry.position.x);
    w.F32(entry.position.y);
    w.F32(entry.position.z);
    w.F32(entry.size);
    w.I8(entry.repeat ? 1 : 0);
    w.I8(entry.script.empty() ? 0 : 1);
    if (!entry.script.empty())
        w.String32(entry.script);
}

void WritePropType(BinaryWriter& w, const PropTypeEntry& entry)
{
    w.I32(entry.type);
    w.String8(entry.name);
    w.F32(1);
    w.F32(2);
    w.F32(0);
    w.F32(0.5f);
    w.I8(entry.solid);
    w.I8(entry.destructible);
    w.I8(entry.explodes);
    w.I32(3);
    w.I8(0);
    w.I32(0);
    w.I8(entry.givesHealth);
    w.I32(25);
    w.U8(1);
    w.String8("picture");
    w.I8(1);
    WritePicture(w, 0xFF808080u);
    w.U8(0);
}

void WriteEmbeddedPicture(BinaryWriter& w, bool present)
{
    w.I8(present ? 1 : 0);
    if (present)
        WritePicture(w, 0xFF808080u, 2, 1);
}

void WriteActorType(BinaryWriter& w, const ActorTypeEntry& entry)
{
    w.I32(99); // the file's own type id, which the list position replaces
    w.String8(entry.name);
    w.F32(1);
    w.F32(2);
    w.I32(entry.team);
    w.I32(entry.health);
    w.I32(5);
    w.F32(entry.speed);
    w.F32(1);
    w.I32(0);
    w.I32(-1);
    w.I8(1);
    for (int s = 0; s < 4; ++s)
        w.String8("");
    w.U8(entry.sheet ? 1 : 0);
    if (entry.sheet) {
        w.String8(entry.name);
        w.I8(1);
        WritePicture(w, 0xFFFFFFFFu, 4, 4);
    }
}

void WriteWeaponType(BinaryWriter& w, const WeaponTypeEntry& entry)
{
    w.String8(entry.name);
    w.I32(entry.damage);
    w.F32(entry.interval);
    w.I32(entry.projectile);
    w.I32(entry.pellets);
    w.F32(0.1f);
    w.I32(entry.maximumAmmo);
    w.F32(0.1f);
    w.F32(0.2f);
    w.F32(0.1f);
    w.I32(entry.slot);
    w.I32(entry.shells);
    w.I32(entry.automatic);
    w.String8(entry.sound);
    w.I32(entry.idleFrames);
    for (int i = 0; i < entry.idleFrames; ++i)
        WriteEmbeddedPicture(w, true);
    w.I32(0);
    w.I32(0);
}

std::string EmptyPropsFile()
{
    BinaryWriter w;
    w.U32(PROPS_FILE_MAGIC);
    w.I32(0);
    w.I32(0);
    return Bytes(w);
}

std::string NpcFileBytes(const std::vector<ActorTypeEntry>& types)
{
    BinaryWriter w;
    w.U32(NPC_FILE_MAGIC);
    w.U32(1);
    w.I32(static_cast<int32_t>(types.size()));
    for (const ActorTypeEntry& entry : types)
        WriteActorType(w, entry);
    return Bytes(w);
}
