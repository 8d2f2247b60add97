#include "tests/support/ActorFixtures.h"
#include "engine/BinaryWriter.h"
#include "game/world/ActorDefinitions.h"
#include "tests/support/LevelFiles.h"

#include <algorithm>

using namespace braxGame;

std::string GuardAndMonkNpcFile()
{
    BinaryWriter w;
    w.U32(NPC_FILE_MAGIC);
    w.U32(1);
    w.I32(2);
    ActorTypeEntry guard;
    guard.sheet = true;
    WriteActorType(w, guard);
    ActorTypeEntry monk;
    monk.name = "Monk";
    monk.team = -1;
    WriteActorType(w, monk);
    return Bytes(w);
}

int ActorManagerFixture::Count(const std::string& call)
{
    const std::vector<std::string>& calls = graphics.Calls();
    return static_cast<int>(std::count(calls.begin(), calls.end(), call));
}
