#include "tests/support/LevelFiles.h"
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
