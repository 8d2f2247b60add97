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

// A whole actor definitions file of these entries.
std::string ActorDefinitionsFile(const std::vector<ActorTypeEntry>& entries);
