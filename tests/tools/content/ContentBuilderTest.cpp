#include "engine/graphics/TextureFile.h"
#include "game/world/Scene.h"
#include "tools/content/ContentBuilder.h"
#include "tools/content/LevelBuilder.h"
#include "tools/media/MediaFiles.h"
#include "tests/support/FakeWeapons.h"
#include "tests/support/RecordingGraphics.h"
#include "tests/support/RecordingSoundPlayer.h"
#include "tests/support/ScratchDir.h"

#include <gtest/gtest.h>
#include <vorbis/vorbisfile.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>

using namespace braxGame;
namespace fs = std::filesystem;

namespace {

std::vector<uint8_t> Load(const std::string& path)
{
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(BinaryReader::LoadFile(path, bytes)) << path;
    return bytes;
}

std::string ReadText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The whole campaign, built once for the tests that read it back.
class BuiltMedia : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        out = (fs::temp_directory_path() / ("media_" + std::to_string(::getpid()))).string();
        ContentError error;
        BuildSummary summary;
        built = BuildContent(ZINDREL_CONTENT_DIR, out, error, summary);
        problem = error.Text();
    }
    static void TearDownTestSuite()
    {
        std::error_code ignored;
        fs::remove_all(out, ignored);
    }
    void SetUp() override { ASSERT_TRUE(built) << problem; }
    static std::string Media(const std::string& name) { return out + "/Media/" + name; }

    static std::string out, problem;
    static bool built;
};
std::string BuiltMedia::out, BuiltMedia::problem;
bool BuiltMedia::built = false;

} // namespace

TEST_F(BuiltMedia, EveryFileReadsBackWithTheFormatRules)
{
    int textures = 0, scenes = 0, cutscenes = 0, sounds = 0;
    for (const auto& item : fs::recursive_directory_iterator(out + "/Media")) {
        if (!item.is_regular_file())
            continue;
        const std::string path = item.path().string(), ext = item.path().extension().string();
        std::string error;
        if (ext == ".ogg") {
            OggVorbis_File vorbis;
            ASSERT_EQ(ov_fopen(path.c_str(), &vorbis), 0) << path;
            EXPECT_GT(ov_pcm_total(&vorbis, -1), 0) << path;
            EXPECT_EQ(ov_info(&vorbis, -1)->channels, 1);
            ov_clear(&vorbis);
            ++sounds;
            continue;
        }
        const std::vector<uint8_t> bytes = Load(path);
        BinaryReader in(bytes);
        if (ext == ".braxTexture") {
            Picture picture;
            EXPECT_TRUE(ReadTextureFile(in, picture, error)) << path << ": " << error;
            // The game's own loader gives the same texels.
            RecordingGraphics graphics;
            std::unique_ptr<Texture> texture(LoadTexture(path, &graphics, false));
            ASSERT_NE(texture, nullptr) << path;
            EXPECT_EQ(static_cast<FakeTexture*>(texture.get())->texels, picture.Pixels()) << path;
            ++textures;
        } else if (ext == ".braxScene") {
            SceneFile scene;
            ASSERT_TRUE(ReadScene(in, scene, error)) << path << ": " << error;
            EXPECT_EQ(ValidateScene(scene), "") << path;
            ++scenes;
        } else if (ext == ".braxCutscene") {
            std::vector<CutscenePageRecord> pages;
            EXPECT_TRUE(ReadCutscene(in, pages, error)) << path << ": " << error;
            EXPECT_FALSE(pages.empty());
            ++cutscenes;
        } else if (ext == ".braxProps") {
            std::vector<PropTypeRecord> props;
            EXPECT_TRUE(ReadProps(in, props, error)) << error;
        } else if (ext == ".braxNPCs") {
            std::vector<ActorTypeRecord> actors;
            EXPECT_TRUE(ReadNpcs(in, actors, error)) << error;
        } else if (ext == ".braxWeapons") {
            WeaponsFile weapons;
            EXPECT_TRUE(ReadWeapons(in, weapons, error)) << error;
            EXPECT_EQ(ValidateWeapons(weapons), "");
        } else {
            ADD_FAILURE() << "unexpected file " << path;
        }
    }
    EXPECT_GE(scenes, 2);
    EXPECT_GE(cutscenes, 3);
    EXPECT_GE(textures, 27);
    EXPECT_GE(sounds, 34);
    for (const auto& required : RequiredMediaFiles())
        EXPECT_TRUE(fs::exists(Media(required))) << required;
}

TEST_F(BuiltMedia, FontAtlasHoldsWhiteGlyphsInTheirCells)
{
    const std::vector<uint8_t> bytes = Load(Media("font.braxTexture"));
    BinaryReader in(bytes);
    Picture font;
    std::string error;
    ASSERT_TRUE(ReadTextureFile(in, font, error)) << error;
    ASSERT_EQ(font.width, 256);
    ASSERT_EQ(font.height, 256);
    const std::vector<uint32_t> pixels = font.Pixels();
    auto coverage = [&](int c) {
        int lit = 0;
        const int x0 = (c % 16) * 16, y0 = (c / 16 - 2) * 16;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) {
                const uint32_t p = pixels[(y0 + y) * 256 + x0 + x];
                EXPECT_EQ(p & 0xFFFFFFu, 0xFFFFFFu); // white, only the alpha varies
                lit += (p >> 24) > 128;
            }
        return lit;
    };
    EXPECT_EQ(coverage(' '), 0);
    EXPECT_GT(coverage('A'), 20);
    EXPECT_GT(coverage('g'), 20);
    EXPECT_GT(coverage('~'), 5);
}

TEST_F(BuiltMedia, CampaignHoldsWhatTheGameNeeds)
{
    std::string error;
    WeaponsFile weapons;
    const auto weaponBytes = Load(Media("Vantor.braxWeapons"));
    BinaryReader weaponsIn(weaponBytes);
    ASSERT_TRUE(ReadWeapons(weaponsIn, weapons, error));
    ASSERT_GE(weapons.weapons.size(), 3u);
    bool multiPellet = false, explosive = false;
    for (const auto& w : weapons.weapons) {
        multiPellet = multiPellet || w.pellets > 1;
        explosive = explosive || weapons.projectiles[w.projectile].explosion >= 0;
    }
    EXPECT_TRUE(multiPellet);
    EXPECT_TRUE(explosive);
    EXPECT_EQ(weapons.explosions[15].name, "mech_gibs");

    std::vector<ActorTypeRecord> actors;
    const auto actorBytes = Load(Media("Vantor.braxNPCs"));
    BinaryReader actorsIn(actorBytes);
    ASSERT_TRUE(ReadNpcs(actorsIn, actors, error));
    std::set<int32_t> enemyKinds;
    for (const auto& a : actors) {
        ASSERT_TRUE(a.hasPicture) << a.name;
        EXPECT_EQ(a.sheet.width % 4, 0);
        EXPECT_EQ(a.sheet.height % 4, 0);
        for (const std::string* sound : {&a.attackSound, &a.idleSound, &a.repositionSound, &a.deathSound})
            EXPECT_TRUE(sound->empty() || fs::exists(Media("Sounds/" + *sound))) << *sound;
        if (a.team > 0)
            enemyKinds.insert(a.typeId);
    }
    EXPECT_GE(enemyKinds.size(), 2u);
    for (const auto& x : weapons.explosions)
        EXPECT_TRUE(x.sound.empty() || fs::exists(Media("Sounds/" + x.sound))) << x.sound;

    bool secondRaw = false, secondRuns = false;
    for (const char* level : {"zindrel_0.braxScene", "zindrel_1.braxScene"}) {
        SceneFile scene;
        const auto bytes = Load(Media(level));
        BinaryReader in(bytes);
        ASSERT_TRUE(ReadScene(in, scene, error)) << error;
        EXPECT_TRUE(scene.hasTree);
        bool entry = false, dialogueEvent = false;
        for (const auto& t : scene.triggers) {
            entry = entry || t.kind == 0;
            int line = 0;
            EXPECT_EQ(CheckLuaScript(t.script, line), "") << t.name;
        }
        for (const auto& m : scene.materials)
            if (m.secondEmbedded)
                (m.secondEncoding == IndexEncoding::Raw ? secondRaw : secondRuns) = true;
        for (const auto& s : scene.spawns)
            dialogueEvent = dialogueEvent || s.dialog.find('<') != std::string::npos;
        EXPECT_TRUE(entry) << level;
        EXPECT_TRUE(dialogueEvent) << level;
        EXPECT_FALSE(scene.props.empty());
    }
    EXPECT_TRUE(secondRaw);
    EXPECT_TRUE(secondRuns);

    // Start-up splash pages run on their own; the story intro waits for the use key.
    for (const auto& [name, waits] : {std::make_pair("splash", false), std::make_pair("zindrel_0", true)}) {
        std::vector<CutscenePageRecord> pages;
        const auto bytes = Load(Media(std::string(name) + ".braxCutscene"));
        BinaryReader in(bytes);
        ASSERT_TRUE(ReadCutscene(in, pages, error)) << error;
        for (const auto& page : pages) {
            EXPECT_EQ(page.time == 0, waits) << name;
            EXPECT_TRUE(page.hasPicture) << name;
            EXPECT_TRUE(page.sound.empty() || fs::exists(Media("Sounds/" + page.sound))) << page.sound;
        }
    }
}

TEST_F(BuiltMedia, LevelsLeadFromOneToTheNextAndBackToTheMenu)
{
    auto scripts = [](const char* level) {
        SceneFile scene;
        std::string error, all;
        const auto bytes = Load(Media(level));
        BinaryReader in(bytes);
        EXPECT_TRUE(ReadScene(in, scene, error)) << error;
        for (const auto& t : scene.triggers)
            all += t.script;
        return all;
    };
    const std::string first = scripts("zindrel_0.braxScene"), last = scripts("zindrel_1.braxScene");
    EXPECT_NE(first.find("OpenLevel(\"zindrel_1"), std::string::npos);
    EXPECT_NE(last.find("Cutscene(\"zindrel_end,MainMenu\")"), std::string::npos);
    EXPECT_TRUE(fs::exists(Media("zindrel_end.braxCutscene")));
    for (const char* call : {"DisplayMessage(", "SetMusic(", "SpawnActor(", "SpawnProp(", "SetGlobalValue(", "SaveGame("})
        EXPECT_NE((first + last).find(call), std::string::npos) << call;
}

namespace {

// A copy of the real sources with one mistake put in.
struct BrokenCase {
    const char* file;
    const char* find;
    const char* replace;
    const char* message;
    bool lineOfChange;     // the message names the changed line
    const char* where = nullptr; // what the message names instead of the file, when not the file
};

int LineOf(const std::string& text, size_t offset)
{
    int line = 1;
    for (size_t i = 0; i < offset; ++i)
        line += text[i] == '\n';
    return line;
}

void ExpectRefused(const BrokenCase& c)
{
    ScratchDir dir;
    fs::copy(ZINDREL_CONTENT_DIR, dir.Path() + "/content", fs::copy_options::recursive);
    const fs::path file = fs::path(dir.Path()) / "content" / c.file;
    std::string text = ReadText(file);
    const size_t at = text.find(c.find);
    ASSERT_NE(at, std::string::npos) << c.file << ": " << c.find;
    text.replace(at, std::string(c.find).size(), c.replace);
    std::ofstream(file, std::ios::binary) << text;

    ContentError error;
    BuildSummary summary;
    ASSERT_FALSE(BuildContent(dir.Path() + "/content", dir.Path() + "/out", error, summary)) << c.file << ": " << c.find;
    EXPECT_NE(error.message.find(c.message), std::string::npos) << error.Text();
    EXPECT_NE(error.Text().find(c.where ? c.where : c.file), std::string::npos) << error.Text();
    if (c.lineOfChange) {
        EXPECT_EQ(error.line, LineOf(text, at)) << error.Text();
    }
    EXPECT_FALSE(fs::exists(dir.Path() + "/out/Media")) << "nothing is written when a source is refused";
}

} // namespace

TEST(ContentBuilder, RefusesBrokenDefinitionsNamingFileAndLine)
{
    const BrokenCase cases[] = {
        {"weapons.txt", "  slot 1\n", "  slot 5\n", "no weapon in slot 1", false},
        {"weapons.txt", "explosion embers\n  first 0.1 0.0 2.0 1.2 8\n  picture fire_puff\n", "", "explosion 15", false},
        {"weapons.txt", "  speed 90\n", "  speed 0\n", "speed must be positive", true},
        {"actors.txt", "  attack zap\n", "  attack zapp\n", "no sound named \"zapp\"", true},
        {"actors.txt", "  blood mech_gibs\n", "  blood oil\n", "no explosion named \"oil\"", true},
        {"props.txt", "  explodes blast\n", "  explodes blastt\n", "no explosion named", true},
    };
    for (const auto& c : cases)
        ExpectRefused(c);
}

TEST(ContentBuilder, RefusesBrokenLevelsAndScriptsNamingFileAndLine)
{
    const BrokenCase cases[] = {
        {"levels/zindrel_0.level", "legend c prop crate", "legend c prop crates", "no prop named \"crates\"", true},
        {"levels/zindrel_0.level", "  at A\n", "  at Q\n", "on the map", true},
        {"levels/zindrel_0/exit.lua", "OpenLevel(\"zindrel_1,start\")", "OpenLevel(\"zindrel_9\")", "names no level", false,
         "zindrel_0.level (trigger exit)"},
        {"levels/zindrel_0/start.lua", "  SetGlobalValue(\"visitedMill\", \"1\")\n", "  SetGlobalValue(\"visitedMill\",, \"1\")\n",
         "unexpected symbol", true},
    };
    for (const auto& c : cases)
        ExpectRefused(c);
}

TEST(ContentBuilder, RefusesBrokenPicturesSoundsAndCutscenes)
{
    const BrokenCase cases[] = {
        {"cutscenes/zindrel_end.txt", "Thank you", "Thank \xc3\xa0 you", "ASCII", true},
        {"pictures/world.txt", "  noise 14 1\n", "  nois 14 1\n", "unknown picture operation", true},
        {"pictures/world.txt", "  rect 4 40 40 1 #ffffff30\n", "  grid 6 #ffffff10\n", "leaves alpha 16 at (0, 0)", true},
        {"sounds.txt", "  tone square 2400 1800 0.5\n", "  tone square 2400 1800 loud\n", "a number was expected", true},
        {"sounds.txt", "tracks track 1 27", "tracks track 1 26", "Music/track27.ogg", false, "content"},
    };
    for (const auto& c : cases)
        ExpectRefused(c);
}

// The game's own readers take every level with the definitions files, and a few frames run at the
// entry point without a script or a file being refused.
TEST_F(BuiltMedia, GameLoadsAndRunsEveryLevel)
{
    for (const char* level : {"zindrel_0.braxScene", "zindrel_1.braxScene"}) {
        SCOPED_TRACE(level);
        ScratchDir logs;
        RecordingGraphics graphics;
        RecordingSoundPlayer sounds;
        FakeWeapons weapons;
        Scene scene(2);
        ASSERT_TRUE(scene.LoadScene(&graphics, Media(level)));
        ASSERT_TRUE(scene.LoadProps(&graphics, nullptr, Media("Vantor.braxProps")));
        ASSERT_TRUE(scene.LoadActors(&graphics, &sounds, nullptr, Media("Vantor.braxNPCs")));
        EXPECT_FALSE(scene.GetMeshes().empty());
        EXPECT_FALSE(scene.GetPropTypes().empty());
        EXPECT_GT(scene.GetActorManager().ActorCount(), 0);
        EXPECT_GT(scene.GetCollision().TriangleCount(), 0);

        Actor player;
        player.size = braxVector(1, 2, 1, 1);
        player.position = scene.GetTriggerPosition("");
        player.position.y += 1;
        ActorManager& actors = scene.GetActorManager();
        actors.playerIndex = actors.SpawnPlayer(player, &scene.GetCollision());
        scene.cameraPosition = player.position;
        scene.cameraDirection = braxVector(0, 0, 1, 1);
        scene.cameraUp = braxVector(0, 1, 0, 1);
        for (int frame = 0; frame < 30; ++frame) {
            scene.Update(1.0f / 30, &graphics, &weapons);
            scene.Draw(&graphics);
        }
        // Still standing on the floor of the level.
        const CollisionEntity* body = actors.GetActor(actors.playerIndex)->entity;
        EXPECT_TRUE(body->onGround);
        EXPECT_GT(body->position.y, player.position.y - 1.5f);
        EXPECT_EQ("", logs.Read("Log.txt"));
    }
}

// The cutscene player wraps lines longer than 50 characters at a blank: the builder takes such a
// line but names it, so that the page can be written to read well.
TEST(ContentBuilder, WarnsAboutCutsceneLinesThatWrapNamingFileAndLine)
{
    ScratchDir dir;
    fs::copy(ZINDREL_CONTENT_DIR, dir.Path() + "/content", fs::copy_options::recursive);
    ContentError error;
    BuildSummary summary;
    ASSERT_TRUE(BuildContent(dir.Path() + "/content", dir.Path() + "/out", error, summary)) << error.Text();
    EXPECT_EQ(summary.warnings, std::vector<std::string>());

    const fs::path file = fs::path(dir.Path()) / "content/cutscenes/zindrel_end.txt";
    std::string text = ReadText(file);
    const std::string line = "  text \"Zindrel sleeps again. Thank you for playing.\"\n";
    const size_t at = text.find(line);
    ASSERT_NE(at, std::string::npos);
    const std::string longer = "  text \"Zindrel sleeps again, and so can you. Thank you for playing.\"\n";
    const std::string fifty = "  text \"" + std::string(50, 'x') + "\"\n", word = "  text \"" + std::string(60, 'x') + "\"\n";
    text.replace(at, line.size(), longer + fifty + word);
    std::ofstream(file, std::ios::binary) << text;
    ASSERT_TRUE(BuildContent(dir.Path() + "/content", dir.Path() + "/out", error, summary)) << error.Text();
    ASSERT_EQ(summary.warnings.size(), 1u);
    EXPECT_NE(summary.warnings[0].find("zindrel_end.txt:" + std::to_string(LineOf(text, at)) + ": "), std::string::npos)
        << summary.warnings[0];
    EXPECT_NE(summary.warnings[0].find("60 characters"), std::string::npos) << summary.warnings[0];
}
