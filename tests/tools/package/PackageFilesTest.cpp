// The files tools/package.sh puts beside the Windows programs.
#include "engine/Application.h"
#include "tests/support/ScratchDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>

using namespace braxGame;

// The packaged config.ini holds, in the game's own words, exactly the settings a first start
// without one uses: a player who opens it sees what the game does.
TEST(PackageFiles, ConfigIniHoldsTheSettingsOfAStartWithoutOne)
{
    ScratchDir dir;
    auto app = std::make_unique<Application>();
    app->config.Save("defaults.ini");
    std::ifstream packaged(ZINDREL_SOURCE_DIR "/tools/package/config.ini", std::ios::binary);
    std::ostringstream text;
    text << packaged.rdbuf();
    EXPECT_EQ(text.str(), dir.Read("defaults.ini"));
    app.reset(); // before the scratch directory goes
}
