#pragma once
#include <cstdint>

// The weapons file (weapons, projectiles, default explosions, explosions), as the content builder
// writes it and the weapons object reads it.
namespace braxGame {

const uint32_t WEAPONS_FILE_MAGIC = 0xA5508A65u;

// The explosion indices that -1 to -4 stand for, between the projectiles and the explosions.
const int DEFAULT_EXPLOSION_COUNT = 4;

} // namespace braxGame
