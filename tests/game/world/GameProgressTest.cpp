/*
 * Tests the save record GameProgress by saving it to Save/save_0.Save in a scratch directory and
 * loading it back. ReferenceBytes lays down the expected file with BinaryWriter as little-endian
 * fields: magic, version 110, then scene name, player, weapons, ammo, actors, props, triggers and
 * global values. Each text is written with a length that counts its trailing zero. A damaged or
 * out-of-range file is refused and logged, and the record becomes a new game; a missing file and
 * an unreadable one are told apart. A failed save leaves the previous file in place.
 */
#include "engine/BinaryWriter.h"
#include "game/world/Actor.h"
#include "game/world/GameProgress.h"
#include "tests/support/ScratchDir.h"

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <limits>
#include <string>

using namespace braxGame;

namespace {

GameProgress SampleProgress()
{
    GameProgress p;
    // NewGame runs first, so fields not set below hold their new-game values.
    p.NewGame();
    p.sceneFile = "Media\\zindrel_1.braxScene";
    p.health = 73;
    p.position = braxVector(1.5f, 2.0f, -3.25f, 1);
    p.orientation = braxVector(0.25f, 1.75f, 0, 1);
    p.difficulty = 2.0f;
    // Weapons and ammo are written as a count followed by one entry each.
    p.ownedWeapons = {true, false, true};
    p.currentWeapon = 2;
    p.ammo = {50, 0, 12};
    SavedEntity actor;
    actor.type = 3;
    // Negative health is allowed for a saved actor and comes back from a load unchanged.
    actor.health = -5;
    actor.active = true;
    actor.position = braxVector(4, 5, 6, 1);
    actor.heading = braxVector(0, 0, 1, 1);
    actor.team = 2;
    actor.dialogText = "Hello|There";
    p.savedActors = {actor};
    // Props are written without heading, team or dialog text, as ReferenceBytes shows.
    SavedEntity prop;
    prop.type = 7;
    prop.health = 1;
    prop.active = false;
    prop.position = braxVector(-1, 0, 2, 1);
    p.savedProps = {prop};
    p.triggerFired = {false, true};
    p.globalValues = "door=1;";
    return p;
}

// The file as laid down field by field, written independently of GameProgress::Save.
std::string ReferenceBytes()
{
    BinaryWriter w;
    // Load refuses any other magic or version.
    w.U32(0xDA7A5A55u);
    w.I32(110);
    const std::string scene = "Media\\zindrel_1.braxScene";
    // The length counts the trailing zero, so the 25-character scene name is written as 26 bytes.
    w.U32(static_cast<uint32_t>(scene.size() + 1));
    w.Bytes(scene.c_str(), scene.size() + 1);
    w.I32(73);
    // Position as three floats, then only pitch and yaw of the orientation, then difficulty.
    w.F32(1.5f); w.F32(2.0f); w.F32(-3.25f);
    w.F32(0.25f); w.F32(1.75f);
    w.F32(2.0f);
    w.I32(3); w.U8(1); w.U8(0); w.U8(1);
    w.I32(2);
    w.I32(3); w.I32(50); w.I32(0); w.I32(12);
    w.I32(1);
    // One actor: type, health, active byte, position, heading and team, then its dialog text with
    // length 12 for 11 characters.
    w.I32(3); w.I32(-5); w.U8(1); w.F32(4); w.F32(5); w.F32(6); w.F32(0); w.F32(0); w.F32(1); w.I32(2);
    w.U32(12); w.Bytes("Hello|There", 12);
    w.I32(1);
    // One prop: type, health, active byte and position only.
    w.I32(7); w.I32(1); w.U8(0); w.F32(-1); w.F32(0); w.F32(2);
    // Trigger flags as a count and one byte each, then the global values as text.
    w.I32(2); w.U8(0); w.U8(1);
    w.U32(8); w.Bytes("door=1;", 8);
    return std::string(w.Data().begin(), w.Data().end());
}

} // namespace

TEST(GameProgress, SaveWritesTheFileByteForByte)
{
    ScratchDir dir;
    GameProgress p = SampleProgress();
    ASSERT_TRUE(p.Save());
    EXPECT_EQ(dir.Read("Save/save_0.Save"), ReferenceBytes());
    // A successful save also clears newGame.
    EXPECT_FALSE(p.newGame);
}

TEST(GameProgress, LoadGivesBackWhatWasSaved)
{
    ScratchDir dir;
    GameProgress saved = SampleProgress();
    // entryTrigger is set only to show it is not written: the loaded record reads it back empty.
    saved.entryTrigger = "door";
    ASSERT_TRUE(saved.Save());

    GameProgress loaded;
    loaded.NewGame();
    ASSERT_EQ(loaded.Load(), GameProgress::LOAD_OK);
    EXPECT_EQ(loaded.sceneFile, saved.sceneFile);
    EXPECT_EQ(loaded.entryTrigger, "");
    // A good load marks the pose as saved and clears newGame.
    EXPECT_TRUE(loaded.poseSaved);
    EXPECT_FALSE(loaded.newGame);
    EXPECT_EQ(loaded.health, 73);
    EXPECT_EQ(loaded.position.z, -3.25f);
    EXPECT_EQ(loaded.orientation.y, 1.75f);
    EXPECT_EQ(loaded.difficulty, 2.0f);
    EXPECT_EQ(loaded.ownedWeapons, saved.ownedWeapons);
    EXPECT_EQ(loaded.currentWeapon, 2);
    EXPECT_EQ(loaded.ammo, saved.ammo);
    ASSERT_EQ(loaded.savedActors.size(), 1u);
    EXPECT_EQ(loaded.savedActors[0].health, -5);
    EXPECT_EQ(loaded.savedActors[0].dialogText, "Hello|There");
    EXPECT_EQ(loaded.savedActors[0].heading.z, 1.0f);
    ASSERT_EQ(loaded.savedProps.size(), 1u);
    EXPECT_FALSE(loaded.savedProps[0].active);
    EXPECT_EQ(loaded.savedProps[0].position.x, -1.0f);
    EXPECT_EQ(loaded.triggerFired, saved.triggerFired);
    EXPECT_EQ(loaded.globalValues, "door=1;");
}

TEST(GameProgress, EmptyGlobalValuesAreOneZeroByte)
{
    ScratchDir dir;
    GameProgress p;
    p.NewGame();
    ASSERT_TRUE(p.Save());
    const std::string bytes = dir.Read("Save/save_0.Save");
    ASSERT_GE(bytes.size(), 5u);
    // Empty global values are written as length 1 and the single zero byte, so the file ends in
    // those five bytes.
    EXPECT_EQ(bytes.substr(bytes.size() - 5), std::string("\x01\0\0\0\0", 5));
}

TEST(GameProgress, BadFilesAreRefusedAndLeaveANewGame)
{
    const std::string good = ReferenceBytes();
    std::string hugeCount = good;
    // Finds the weapon count 3 followed by the first owned flags and puts INT_MAX in its place, a
    // count far past the file's size.
    hugeCount.replace(good.find(std::string("\x03\0\0\0\x01\0\x01", 7)), 4, std::string("\xff\xff\xff\x7f", 4));
    std::string zeroText = good;
    // Bytes 8 to 11 are the scene name's length; 0 leaves no room even for the trailing zero.
    zeroText.replace(8, 4, std::string("\0\0\0\0", 4));
    // Both a newer and an older version are logged as too old; every other refusal is logged as an
    // invalid file.
    const struct { const char* name; std::string bytes; GameProgress::LoadResult result; const char* log; } cases[] = {
        {"wrong magic", std::string("\x55\x5a\x7a\xdb") + good.substr(4), GameProgress::LOAD_REFUSED, "Invalid Save file: "},
        {"version 109", good.substr(0, 4) + std::string("\x6d\0\0\0", 4) + good.substr(8), GameProgress::LOAD_REFUSED, "Save file is too old: "},
        {"version 111", good.substr(0, 4) + std::string("\x6f\0\0\0", 4) + good.substr(8), GameProgress::LOAD_REFUSED, "Save file is too old: "},
        {"empty", "", GameProgress::LOAD_REFUSED, "Invalid Save file: "},
        {"truncated header", good.substr(0, 20), GameProgress::LOAD_REFUSED, "Invalid Save file: "},
        {"truncated tail", good.substr(0, good.size() - 3), GameProgress::LOAD_REFUSED, "Invalid Save file: "},
        {"huge count", hugeCount, GameProgress::LOAD_REFUSED, "Invalid Save file: "},
        {"text length 0", zeroText, GameProgress::LOAD_REFUSED, "Invalid Save file: "},
    };
    for (const auto& c : cases) {
        ScratchDir dir;
        // The test writes the file itself rather than calling Save, so the Save folder has to
        // exist first.
        std::filesystem::create_directory("Save");
        dir.Write("Save/save_0.Save", c.bytes);
        // Starting from a filled record shows that each refusal resets it to a new game: first
        // scene, health 100, no actors and no saved pose.
        GameProgress p = SampleProgress();
        EXPECT_EQ(p.Load(), c.result) << c.name;
        EXPECT_EQ(p.sceneFile, "Media\\zindrel_0.braxScene") << c.name;
        EXPECT_EQ(p.health, 100) << c.name;
        EXPECT_TRUE(p.newGame) << c.name;
        EXPECT_TRUE(p.savedActors.empty()) << c.name;
        EXPECT_FALSE(p.poseSaved) << c.name;
        // The log names the file with a backslash, although it was written through a forward-slash
        // path.
        EXPECT_NE(dir.Read("Log.txt").find(std::string(c.log) + "\"Save\\save_0.Save\""), std::string::npos) << c.name;
    }
}

// A player no game holds: the save is refused and kept, as a damaged one is; the bounds
// themselves, and every figure the game can write, still load.
TEST(GameProgress, APlayerNoGameHoldsIsRefusedAndTheFileKept)
{
    constexpr float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    const struct {
        const char* name;
        void (*change)(GameProgress&);
        bool refused;
    } cases[] = {
        {"position not a number", [](GameProgress& p) { p.position.y = nan; }, true},
        {"position infinite", [](GameProgress& p) { p.position.x = -inf; }, true},
        {"position beyond reach", [](GameProgress& p) { p.position.z = 1e19f; }, true},
        {"pitch not a number", [](GameProgress& p) { p.orientation.x = nan; }, true},
        {"yaw infinite", [](GameProgress& p) { p.orientation.y = inf; }, true},
        {"difficulty infinite", [](GameProgress& p) { p.difficulty = inf; }, true},
        {"difficulty not a number", [](GameProgress& p) { p.difficulty = nan; }, true},
        {"difficulty 0", [](GameProgress& p) { p.difficulty = 0; }, true},
        {"difficulty 4", [](GameProgress& p) { p.difficulty = 4; }, true},
        {"health of an int's top", [](GameProgress& p) { p.health = INT_MAX; }, true},
        {"health past the limit", [](GameProgress& p) { p.health = HEALTH_LIMIT + 1; }, true},
        {"health at the limit", [](GameProgress& p) { p.health = HEALTH_LIMIT; }, false},
        {"dead, an older save", [](GameProgress& p) { p.health = INT_MIN; }, false}, // restored as new
        {"easy", [](GameProgress& p) { p.difficulty = 0.5f; }, false},
        {"hard", [](GameProgress& p) { p.difficulty = 2.0f; }, false},
        {"a long fall", [](GameProgress& p) { p.position.y = -1e18f; }, false},
        {"many turns", [](GameProgress& p) { p.orientation.y = -3e38f; }, false},
    };
    for (const auto& c : cases) {
        ScratchDir dir;
        GameProgress written = SampleProgress();
        c.change(written);
        // Save writes out-of-range values as they are; only Load checks them.
        ASSERT_TRUE(written.Save()) << c.name;
        const std::string file = dir.Read("Save/save_0.Save");
        GameProgress p = SampleProgress();
        // Accepted: health up to HEALTH_LIMIT and also INT_MIN, difficulty 0.5 and 2, a position
        // of -1e18 and an angle of -3e38. Refused: NaN or infinity in position, orientation or
        // difficulty, difficulty 0 or 4, a position of 1e19, and health above the limit.
        EXPECT_EQ(p.Load(), c.refused ? GameProgress::LOAD_REFUSED : GameProgress::LOAD_OK) << c.name;
        EXPECT_EQ(p.poseSaved, !c.refused) << c.name;
        EXPECT_EQ(dir.Read("Log.txt").find("Invalid Save file: \"Save\\save_0.Save\"") != std::string::npos, c.refused)
            << c.name;
        // A refused save stays on disk byte for byte.
        EXPECT_EQ(dir.Read("Save/save_0.Save"), file) << c.name;
    }
}

TEST(GameProgress, MissingFileStartsANewGame)
{
    ScratchDir dir;
    GameProgress p = SampleProgress();
    // No file gives LOAD_MISSING, a new game and an "Unable to open file" line in the log.
    EXPECT_EQ(p.Load(), GameProgress::LOAD_MISSING);
    EXPECT_TRUE(p.newGame);
    EXPECT_EQ(p.health, 100);
    EXPECT_NE(dir.Read("Log.txt").find("Unable to open file: \"Save\\save_0.Save\""), std::string::npos);
}

// A save that is there but cannot be read is not "no save": the record keeps what it held, the file
// stays, and once it can be read it loads.
TEST(GameProgress, AnUnreadableSaveLeavesTheRecordAndTheFile)
{
    ScratchDir dir;
    // A directory at the save path means a file is there but cannot be read.
    std::filesystem::create_directories("Save/save_0.Save/inside");
    GameProgress p = SampleProgress();
    EXPECT_EQ(p.Load(), GameProgress::LOAD_UNREADABLE);
    // Unlike a refusal, this leaves the record as it was: the sample's scene and health.
    EXPECT_EQ(p.sceneFile, "Media\\zindrel_1.braxScene");
    EXPECT_EQ(p.health, 73);
    const std::string log = dir.Read("Log.txt");
    // The read error carries a reason in parentheses, and no "Unable to open" line is logged.
    EXPECT_NE(log.find("Unable to read file: \"Save\\save_0.Save\" ("), std::string::npos) << log;
    EXPECT_EQ(log.find("Unable to open file"), std::string::npos) << log;
    EXPECT_TRUE(std::filesystem::is_directory("Save/save_0.Save/inside"));

    // Once the path is clear, a normal save and load work again.
    std::filesystem::remove_all("Save/save_0.Save");
    ASSERT_TRUE(SampleProgress().Save());
    GameProgress again;
    again.NewGame();
    EXPECT_EQ(again.Load(), GameProgress::LOAD_OK);
    EXPECT_EQ(again.health, 73);
}

TEST(GameProgress, AFailedSaveKeepsThePreviousFile)
{
    ScratchDir dir;
    GameProgress first = SampleProgress();
    ASSERT_TRUE(first.Save());
    const std::string before = dir.Read("Save/save_0.Save");
    // The temporary file can't be made: the save fails and says so.
    std::filesystem::create_directories("Save/save_0.Save.tmp/blocked");
    GameProgress second;
    second.NewGame();
    // A directory at Save/save_0.Save.tmp makes the save fail, the earlier file stays as it was,
    // and newGame stays set.
    EXPECT_FALSE(second.Save());
    EXPECT_TRUE(second.newGame);
    EXPECT_EQ(dir.Read("Save/save_0.Save"), before);
}

TEST(GameProgress, NewGameForgetsTheLastGame)
{
    GameProgress p = SampleProgress();
    p.poseSaved = true;
    // NewGame resets every field, including the saved pose.
    p.NewGame();
    EXPECT_EQ(p.sceneFile, "Media\\zindrel_0.braxScene");
    EXPECT_EQ(p.globalValues, "");
    EXPECT_TRUE(p.ammo.empty() && p.ownedWeapons.empty() && p.savedProps.empty() && p.triggerFired.empty());
    EXPECT_EQ(p.health, 100);
    EXPECT_TRUE(p.newGame);
    EXPECT_FALSE(p.poseSaved);

    p.SetLevel("zindrel_1", "entry");
    EXPECT_EQ(p.sceneFile, "Media\\zindrel_1.braxScene");
    EXPECT_EQ(p.entryTrigger, "entry");
    EXPECT_FALSE(p.newGame);
    EXPECT_EQ(p.health, 100);
}
