#pragma once
#include <cstdint>

// The save file the game progress writes and reads back.
namespace braxGame {

const uint32_t SAVE_FILE_MAGIC = 0xDA7A5A55u;
// A save of any other version is refused as too old.
const int32_t SAVE_FILE_VERSION = 110;

// The smallest saved actor (type, health, active, position, heading, team, a text of only its
// zero byte behind its length) and a saved prop (type, health, active, position).
const uint64_t SAVED_ACTOR_BYTES_AT_LEAST = 4 + 4 + 1 + 12 + 12 + 4 + 4 + 1;
const uint64_t SAVED_PROP_BYTES = 4 + 4 + 1 + 12;

} // namespace braxGame
