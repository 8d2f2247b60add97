#include "tests/support/LevelFiles.h"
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

std::string ActorDefinitionsFile(const std::vector<ActorTypeEntry>& entries)
{
    BinaryWriter w;
    w.U32(NPC_FILE_MAGIC);
    w.U32(1);
    w.I32(static_cast<int32_t>(entries.size()));
    for (const ActorTypeEntry& entry : entries)
        WriteActorType(w, entry);
    return Bytes(w);
}
