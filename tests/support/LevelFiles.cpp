/*
 * Fills in the media writer's record types with set defaults and turns them into file bytes for
 * test fixtures. Small builders such as OneColour, Polygon, Node, TriggerAt, PropType, ActorType
 * and Weapon return records that a fixture edits. The *FileBytes functions pass records to the
 * matching writer and copy its output into a string through Bytes. SceneFileBytes can also replace
 * the writer's closing count with a block of zero-filled extra records.
 */
#include "tests/support/LevelFiles.h"

using namespace braxGame;

std::string Bytes(const BinaryWriter& w)
{
    // Copies the writer's whole output, so the string outlives the writer.
    return std::string(w.Data().begin(), w.Data().end());
}

Picture OneColour(uint32_t colour, int width, int height)
{
    Picture picture;
    picture.width = width;
    picture.height = height;
    picture.palette = {colour};
    // Every pixel uses palette entry 0, the one colour. The sizes are widened to size_t before
    // multiplying, so the product is computed in size_t rather than int.
    picture.indices.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
    return picture;
}

Picture GreyPicture()
{
    return OneColour(0xFF808080u, 2, 1);
}

std::string TextureFileBytes(uint32_t colour, int width, int height)
{
    BinaryWriter w;
    WriteTextureFile(w, OneColour(colour, width, height));
    return Bytes(w);
}

SceneMeshRecord Polygon(int material, const std::vector<braxVector>& corners)
{
    SceneMeshRecord mesh;
    mesh.material = material;
    for (const braxVector& c : corners) {
        SceneVertex vertex;
        vertex.x = c.x;
        vertex.y = c.y;
        vertex.z = c.z;
        mesh.vertices.push_back(vertex);
    }
    // A fan from corner 0: four corners give the triangles (0, 1, 2) and (0, 2, 3), which is six
    // indices. Fewer than three corners give no triangles.
    for (uint16_t k = 2; k < corners.size(); ++k)
        mesh.indices.insert(mesh.indices.end(), {0, static_cast<uint16_t>(k - 1), k});
    mesh.flag1 = 1;
    return mesh;
}

SceneMeshRecord Floor(float half, int material)
{
    // The corners go round the square as (-h, -h), (-h, h), (h, h), (h, -h) on x and z, so the fan
    // splits it into two triangles.
    return Polygon(material, {{-half, 0, -half, 1}, {-half, 0, half, 1}, {half, 0, half, 1}, {half, 0, -half, 1}});
}

SceneMaterialRecord NamedMaterial(int id, const std::string& texture)
{
    SceneMaterialRecord material;
    material.id = id;
    material.textureName = texture;
    return material;
}

SceneMaterialRecord EmbeddedMaterial(int id, const std::string& texture, uint32_t colour)
{
    SceneMaterialRecord material = NamedMaterial(id, texture);
    material.baseEmbedded = true;
    // OneColour's default size makes the embedded picture 1 x 1.
    material.base = OneColour(colour);
    return material;
}

VisNodeRecord Node(int32_t id, float minX, float maxX, float minZ, float maxZ, const std::vector<uint32_t>& words,
                   const std::vector<VisNodeRecord>& children)
{
    VisNodeRecord node;
    node.id = id;
    node.minX = minX;
    node.maxX = maxX;
    node.minZ = minZ;
    node.maxZ = maxZ;
    node.visibleWords = words;
    node.ignored = 0xAB;
    // A node is a leaf exactly when its child list is empty.
    node.leaf = children.empty();
    node.children = children;
    return node;
}

TriggerRecord TriggerAt(const std::string& name, int kind, braxVector position, const std::string& script)
{
    TriggerRecord trigger;
    trigger.name = name;
    trigger.kind = kind;
    trigger.x = position.x;
    trigger.y = position.y;
    trigger.z = position.z;
    trigger.script = script;
    return trigger;
}

std::string SceneFileBytes(const SceneFile& scene, int extraRecords)
{
    BinaryWriter w;
    WriteScene(w, scene);
    std::string bytes = Bytes(w);
    // The extra block is a 32-bit count followed by extraRecords * EXTRA_RECORD_BYTES +
    // EXTRA_TRAILER_BYTES zero bytes. For 2 records that is the count 2, then 2 *
    // EXTRA_RECORD_BYTES + EXTRA_TRAILER_BYTES zeros.
    if (extraRecords > 0) {
        BinaryWriter extra;
        extra.I32(extraRecords);
        for (uint64_t i = 0; i < extraRecords * EXTRA_RECORD_BYTES + EXTRA_TRAILER_BYTES; ++i)
            extra.U8(0);
        // The writer's own 4-byte count must be removed first; otherwise the file would hold two
        // counts.
        bytes.resize(bytes.size() - 4); // the writer's closing count of none
        bytes += Bytes(extra);
    }
    return bytes;
}

PropTypeRecord PropType(int typeId, const std::string& name)
{
    PropTypeRecord type;
    type.typeId = typeId;
    type.name = name;
    type.width = 1;
    type.height = 2;
    type.offsetY = 0.5f;
    type.explosion = 3;
    type.amount = 25;
    type.hasPicture = true;
    type.pictureName = "picture";
    type.picture = OneColour(0xFF808080u);
    return type;
}

std::string PropsFileBytes(const std::vector<PropTypeRecord>& types)
{
    BinaryWriter w;
    WriteProps(w, types);
    return Bytes(w);
}

ActorTypeRecord ActorType(const std::string& name, bool sheet)
{
    ActorTypeRecord type;
    type.typeId = 99;
    type.name = name;
    type.team = 2;
    type.health = 50;
    type.projectileValue = 5;
    // Both flags follow sheet, but the 4 x 4 sheet picture is filled in either way; only the flags
    // say whether it is present.
    type.hasSheet = type.hasPicture = sheet;
    type.sheetName = name;
    type.sheet = OneColour(0xFFFFFFFFu, 4, 4);
    return type;
}

std::string NpcFileBytes(const std::vector<ActorTypeRecord>& types)
{
    BinaryWriter w;
    WriteNpcs(w, types);
    return Bytes(w);
}

WeaponRecord Weapon(const std::string& name, int slot, int idleFrames)
{
    WeaponRecord weapon;
    weapon.name = name;
    weapon.slot = slot;
    weapon.spread = 0.1f;
    // idleFrames copies of the grey picture; 0 leaves the list empty.
    weapon.idleFrames.assign(static_cast<size_t>(idleFrames), GreyPicture());
    return weapon;
}

std::string WeaponsFileBytes(const WeaponsFile& file)
{
    BinaryWriter w;
    WriteWeapons(w, file);
    return Bytes(w);
}
