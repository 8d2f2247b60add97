/*
 * Builds the two-type actor definitions file the manager tests load, and counts how often one
 * exact call text appears in the recorded graphics calls.
 */
#include "tests/support/ActorFixtures.h"
#include "tests/support/LevelFiles.h"

#include <algorithm>

using namespace braxGame;

std::string GuardAndMonkNpcFile()
{
    ActorTypeRecord monk = ActorType("Monk");
    monk.team = -1;
    const ActorTypeRecord guard = ActorType("Guard", true);
    return NpcFileBytes({guard, monk});
}

int ActorManagerFixture::Count(const std::string& call)
{
    const std::vector<std::string>& calls = graphics.Calls();
    return static_cast<int>(std::count(calls.begin(), calls.end(), call));
}
