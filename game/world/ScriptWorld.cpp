#include "game/world/ScriptWorld.h"

namespace braxGame {

ScriptWorld scriptWorld;

} // namespace braxGame
