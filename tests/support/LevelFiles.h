#pragma once
#include "engine/BinaryWriter.h"
#include "engine/Math.h"

#include <cstdint>
#include <string>
#include <vector>

// Writers of the pieces level and definition files are made of, for test fixtures.

std::string Bytes(const braxGame::BinaryWriter& w);

// A level polygon: its material, corners (texture coordinates 0), triangle indices, flags 1 and 0.
void WriteMesh(braxGame::BinaryWriter& w, int material, const std::vector<braxGame::braxVector>& corners,
               const std::vector<uint16_t>& indices);

// A picture body of one colour: palette of that colour, width x height indices of 0.
void WritePicture(braxGame::BinaryWriter& w, uint32_t colour, int width = 1, int height = 1);

// A texture file of one colour: the file header, then a picture body as WritePicture writes it.
std::string TextureFileBytes(uint32_t colour, int width = 1, int height = 1);

// One visibility tree node record as the scene file lays it down; children are written only
// when it is not a leaf. Bit i of the words says the node of id i is visible from it.
struct NodeRecord {
    int32_t id;
    float minX, maxX, minZ, maxZ;
    std::vector<uint32_t> words;
    std::vector<NodeRecord> children; // empty: a leaf
};
void WriteNode(braxGame::BinaryWriter& w, const NodeRecord& node);

// A trigger record; an empty script writes no script text.
struct TriggerEntry {
    std::string name;
    int kind = 1;
    braxGame::braxVector position = braxGame::braxVector(0, 0, 0, 1);
    float size = 1;
    bool repeat = false;
    std::string script;
};
void WriteTrigger(braxGame::BinaryWriter& w, const TriggerEntry& entry);

// A props file record, 1 wide and 2 high, offset (0, 0.5), explosion 3, no weapon; its picture a
// grey 1 x 1 one (no destroyed picture).
struct PropTypeEntry {
    int type = 7;
    std::string name = "Crate";
    bool solid = false, destructible = false, explodes = false, givesHealth = false;
};
void WritePropType(braxGame::BinaryWriter& w, const PropTypeEntry& entry);

// A presence byte and, when present, a grey 2 x 1 picture.
void WriteEmbeddedPicture(braxGame::BinaryWriter& w, bool present);

// An entry of the actor definitions file: 1 wide, 2 high, projectile 0 with value 5 every second,
// blood -1, pain pauses, no sounds; the sheet, when asked for, a white 4 x 4 picture.
struct ActorTypeEntry {
    std::string name = "Guard";
    int team = 2;
    int health = 50;
    float speed = 2;
    bool sheet = false;
};
void WriteActorType(braxGame::BinaryWriter& w, const ActorTypeEntry& entry);

// An entry of the weapons file: spread, frame times and recoil of 0.1, 0.2 and 0.1; the idle
// frames grey 2 x 1 pictures, no firing or recovering frames.
struct WeaponTypeEntry {
    std::string name = "Pistol";
    int damage = 10;
    float interval = 0.5f;
    int projectile = 0;
    int pellets = 1;
    int maximumAmmo = 0; // 0: unlimited
    int slot = 1;
    int shells = 0;
    int automatic = 0;
    std::string sound;
    int idleFrames = 0;
};
void WriteWeaponType(braxGame::BinaryWriter& w, const WeaponTypeEntry& entry);

// The empty props file: no prop types.
std::string EmptyPropsFile();
// A whole actor definitions file of these types, numbered by their position.
std::string NpcFileBytes(const std::vector<ActorTypeEntry>& types);
