#include "tests/support/ActorFixtures.h"
#include "tests/support/LevelFiles.h"

#include <algorithm>

using namespace braxGame;

std::string GuardAndMonkNpcFile()
{
    ActorTypeEntry guard;
    guard.sheet = true;
    ActorTypeEntry monk;
    monk.name = "Monk";
    monk.team = -1;
    return NpcFileBytes({guard, monk});
}

int ActorManagerFixture::Count(const std::string& call)
{
    const std::vector<std::string>& calls = graphics.Calls();
    return static_cast<int>(std::count(calls.begin(), calls.end(), call));
}
