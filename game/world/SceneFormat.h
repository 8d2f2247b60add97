#pragma once
#include <cstdint>

// The level file (geometry, materials, visibility tree, placed props, actor spawns, triggers) and
// the props file, as the content builder writes them and the scene reads them. Both start with
// the shared content header (magic, a number nobody checks).
namespace braxGame {

const uint32_t SCENE_FILE_MAGIC = 0xDEFEC8EDu;
const uint32_t PROPS_FILE_MAGIC = 0xB16B00B5u;

// A level vertex on file: x, y, z, base u, base v, second u, second v (the game adds w = 1).
const int SCENE_FILE_FLOATS_PER_VERTEX = 7;
const uint64_t SCENE_VERTEX_BYTES = SCENE_FILE_FLOATS_PER_VERTEX * 4;
const uint64_t SCENE_INDEX_BYTES = 2;
// A visibility node's set of visible nodes: 32-bit words carrying four node ids each.
const uint64_t VIS_WORD_BYTES = 4;

// The smallest record of each list of a level file, so that a count can be checked against the
// bytes left: a mesh without vertices or indices (material, two counts, two flags); a material
// with an empty name, nothing embedded and no second texture; a placed prop (type and position);
// a spawn without dialogue; a trigger with an empty name and no script.
const uint64_t SCENE_MESH_BYTES_AT_LEAST = 4 + 4 + 4 + 1 + 1;
const uint64_t SCENE_MATERIAL_BYTES_AT_LEAST = 4 + 1 + 1 + 1;
const uint64_t PLACED_PROP_BYTES = 4 + 3 * 4;
const uint64_t ACTOR_SPAWN_BYTES_AT_LEAST = 4 + 3 * 4 + 1;
const uint64_t TRIGGER_BYTES_AT_LEAST = 1 + 4 + 3 * 4 + 4 + 1 + 1;
// The closing list of records the game reads past, and the trailer that follows them when there
// is at least one.
const uint64_t EXTRA_RECORD_BYTES = 48;
const uint64_t EXTRA_TRAILER_BYTES = 16;

// A props file picture slot of this mode brings a name (unused), a presence flag and the picture;
// any other mode byte: no picture and nothing more.
const uint8_t PROP_PICTURE_MODE = 1;

} // namespace braxGame
