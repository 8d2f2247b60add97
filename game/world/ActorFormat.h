#pragma once
#include <cstdint>

// The actor definitions file, as the content builder writes it and the actor manager reads it.
namespace braxGame {

const uint32_t NPC_FILE_MAGIC = 0xCAFEBABEu;

// Only a has-sheet byte of exactly this value brings a sprite sheet block: its name (unused), a
// presence flag and the picture.
const uint8_t ACTOR_SHEET_PRESENT = 1;

} // namespace braxGame
