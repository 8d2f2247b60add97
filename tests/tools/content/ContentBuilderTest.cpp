#include "engine/BinaryReader.h"
#include "engine/ContentFile.h"
#include "engine/graphics/TextureFile.h"
#include "game/states/CutSceneTask.h"
#include "game/world/ActorDefinitions.h"
#include "game/world/ActorFormat.h"
#include "game/world/Scene.h"
#include "game/world/Trigger.h"
#include "game/world/braxWeapon.h"
#include "tools/content/ContentBuilder.h"
#include "tools/content/OggEncoder.h"
#include "tests/support/FakeWeapons.h"
#include "tests/support/MenuFixture.h"
#include "tests/support/RecordingGraphics.h"
#include "tests/support/RecordingSoundPlayer.h"
#include "tests/support/ScratchDir.h"

#include <gtest/gtest.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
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
    // EXPECT rather than ASSERT, so a failed load is reported and the caller goes on with whatever
    // bytes it got.
    EXPECT_EQ(BinaryReader::LoadFile(path, bytes), BinaryReader::LoadResult::LOADED) << path;
    return bytes;
}

std::string ReadText(const fs::path& path)
{
    // Binary mode keeps line endings as they are, so offsets in this text match those used by
    // LineOf and by the builder.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The count of a definitions file's first list, which follows its header.
size_t RecordCount(const std::string& path)
{
    const std::vector<uint8_t> bytes = Load(path);
    // Skipping CONTENT_HEADER_BYTES puts the reader on the 32-bit count of the first list.
    BinaryReader in(bytes);
    in.Skip(CONTENT_HEADER_BYTES);
    return static_cast<size_t>(in.I32());
}

// A cutscene as its task reads it, with a recording device and sound player.
struct LoadedCutscene : MenuFixture {
    explicit LoadedCutscene(const std::string& path)
    {
        // The path is set before Init, which is the call that receives the context.
        context.nextCutscene = path;
        task.Init(&context);
    }
    // Pairs the Init in the constructor, so each cutscene is shut down before the next is loaded.
    ~LoadedCutscene() { task.Shutdown(); }
    CutSceneTask task;
};

// The whole campaign, built once for the tests that read it back.
class BuiltMedia : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // The process id keeps test processes running side by side from building into the same
        // folder.
        out = (fs::temp_directory_path() / ("media_" + std::to_string(::getpid()))).string();
        ContentError error;
        BuildSummary summary;
        // The result is stored rather than asserted. SetUp then fails each test on its own, with
        // the builder's error text.
        built = BuildContent(ZINDREL_CONTENT_DIR, out, error, summary);
        problem = error.Text();
    }
    static void TearDownTestSuite()
    {
        std::error_code ignored;
        // Errors are ignored, so removing a folder that was only partly built does not throw.
        fs::remove_all(out, ignored);
    }
    void SetUp() override { ASSERT_TRUE(built) << problem; }
    static std::string Media(const std::string& name) { return out + "/Media/" + name; }
    // The sound files the game asked for ("Media\\Sounds\\...") are in the built Media folder.
    static void ExpectSoundsExist(const std::vector<std::string>& files)
    {
        // Taken by value because the backslashes are replaced in place: "Media\\Sounds\\a.ogg"
        // becomes out + "/Media/Sounds/a.ogg".
        for (std::string file : files) {
            std::replace(file.begin(), file.end(), '\\', '/');
            EXPECT_TRUE(fs::exists(out + "/" + file)) << file;
        }
    }

    // Shared by every test of the suite; written only in SetUpTestSuite and TearDownTestSuite.
    static std::string out, problem;
    static bool built;
};
std::string BuiltMedia::out, BuiltMedia::problem;
bool BuiltMedia::built = false;

} // namespace

TEST_F(BuiltMedia, EveryFileReadsBackThroughTheGamesReaders)
{
    // Switches the working directory, so anything a reader logs goes to this directory's Log.txt,
    // which is checked at the end.
    ScratchDir logs; // the game's readers log what they refuse
    RecordingGraphics graphics;
    int textures = 0, scenes = 0, cutscenes = 0, sounds = 0;
    // The extension decides which reader checks each file, and an unknown extension fails the
    // test. A stray output file is therefore caught.
    for (const auto& item : fs::recursive_directory_iterator(out + "/Media")) {
        if (!item.is_regular_file())
            continue;
        const std::string path = item.path().string(), ext = item.path().extension().string();
        if (ext == ".ogg") {
            OggVorbis_File vorbis;
            // ov_fopen returns 0 on success. Passing -1 to ov_pcm_total and ov_info asks about the
            // whole stream; the channel check requires mono.
            ASSERT_EQ(ov_fopen(path.c_str(), &vorbis), 0) << path;
            EXPECT_GT(ov_pcm_total(&vorbis, -1), 0) << path;
            EXPECT_EQ(ov_info(&vorbis, -1)->channels, 1);
            ov_clear(&vorbis);
            ++sounds;
        } else if (ext == ".braxTexture") {
            std::unique_ptr<Texture> texture(LoadTexture(path, &graphics, false));
            EXPECT_NE(texture, nullptr) << path;
            ++textures;
        } else if (ext == ".braxScene") {
            Scene scene(2);
            ASSERT_TRUE(scene.LoadScene(&graphics, path)) << path;
            for (const SceneMesh& mesh : scene.GetMeshes())
                EXPECT_LT(static_cast<size_t>(mesh.materialIndex), scene.GetMaterials().size()) << path;
            ++scenes;
        } else if (ext == ".braxCutscene") {
            LoadedCutscene cutscene(path);
            EXPECT_FALSE(cutscene.task.Pages().empty()) << path;
            ++cutscenes;
        } else if (ext == ".braxProps") {
            Scene scene(2);
            ASSERT_TRUE(scene.LoadProps(&graphics, nullptr, path));
            // Comparing with the count stored in the file catches a reader that stops early or
            // skips entries.
            EXPECT_EQ(scene.GetPropTypes().size(), RecordCount(path)) << "every entry read whole";
        } else if (ext == ".braxNPCs") {
            Scene scene(2);
            ASSERT_TRUE(scene.LoadActors(&graphics, nullptr, nullptr, path));
            EXPECT_EQ(static_cast<size_t>(scene.GetActorManager().TypeCount()), RecordCount(path));
        } else if (ext == ".braxWeapons") {
            Scene scene(2);
            braxWeapon weapons(&scene.GetParticleManager(), &scene, nullptr);
            ASSERT_TRUE(weapons.LoadWeapons(&graphics, nullptr, path));
            EXPECT_EQ(weapons.weapons.size(), RecordCount(path));
        } else {
            ADD_FAILURE() << "unexpected file " << path;
        }
    }
    // An empty log means no reader refused anything in any file.
    EXPECT_EQ(logs.Read("Log.txt"), "");
    EXPECT_GE(scenes, 2);
    EXPECT_GE(cutscenes, 3);
    EXPECT_GE(textures, 27);
    EXPECT_GE(sounds, 34);
    // The listed files must exist even if the loop above saw them, so a build that leaves one out
    // fails here.
    for (const auto& required : RequiredMediaFiles())
        EXPECT_TRUE(fs::exists(Media(required))) << required;
}

// The music and several effects play at once, each at its volume squared: at the default volumes
// (0.8) the loudest music with two of the loudest effects stays below full scale, so that the
// gunfire of a fight does not clip.
TEST_F(BuiltMedia, TheMusicAndTwoLoudestEffectsStayBelowFullScaleTogether)
{
    // Each volume is squared: 0.8 × 0.8 = 0.64.
    const float defaultGain = 0.8f * 0.8f;
    float music = 0, effect = 0;
    for (const auto& item : fs::recursive_directory_iterator(out + "/Media")) {
        if (item.path().extension() != ".ogg")
            continue;
        const float peak = DecodedPeak(Load(item.path().string()));
        EXPECT_GT(peak, 0.1f) << item.path(); // still well audible
        // Files in a folder named Music count toward the music peak; all others count as effects.
        float& loudest = item.path().parent_path().filename() == "Music" ? music : effect;
        loudest = std::max(loudest, peak);
    }
    // For example, peaks of 0.5 for music and 0.5 for effects give (0.5 + 1.0) × 0.64 = 0.96,
    // which passes.
    EXPECT_LT((music + 2 * effect) * defaultGain, 1.0f) << "music " << music << ", effects " << effect;
}

TEST_F(BuiltMedia, FontAtlasHoldsWhiteGlyphsInTheirCells)
{
    RecordingGraphics graphics;
    std::unique_ptr<Texture> font(LoadTexture(Media("font.braxTexture"), &graphics, false));
    ASSERT_NE(font, nullptr);
    ASSERT_EQ(font->GetWidth(), 256);
    ASSERT_EQ(font->GetHeight(), 256);
    // The cast is valid because RecordingGraphics creates only FakeTexture objects.
    const std::vector<uint32_t>& pixels = static_cast<FakeTexture*>(font.get())->texels;
    auto coverage = [&](int c) {
        int lit = 0;
        // Cells are 16×16 pixels, 16 to a row, and character 32 is the first cell. 'A' (65) is at
        // x0 = 1 × 16 = 16 and y0 = (4 − 2) × 16 = 32; ' ' is at (0, 0).
        const int x0 = (c % 16) * 16, y0 = (c / 16 - 2) * 16;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) {
                const uint32_t p = pixels[(y0 + y) * 256 + x0 + x];
                EXPECT_EQ(p & 0xFFFFFFu, 0xFFFFFFu); // white, only the alpha varies
                // Texels are 0xAARRGGBB, so shifting right by 24 leaves the alpha; a pixel counts
                // as lit above 128.
                lit += (p >> 24) > 128;
            }
        return lit;
    };
    // The blank must be fully transparent, while the glyphs need some coverage; '~' has a lower
    // bar since it is small.
    EXPECT_EQ(coverage(' '), 0);
    EXPECT_GT(coverage('A'), 20);
    EXPECT_GT(coverage('g'), 20);
    EXPECT_GT(coverage('~'), 5);
}

TEST_F(BuiltMedia, CampaignHoldsWhatTheGameNeeds)
{
    ScratchDir logs;
    RecordingGraphics graphics;
    RecordingSoundPlayer sounds;
    Scene world(2);
    braxWeapon weapons(&world.GetParticleManager(), &world, nullptr);
    // Loading with a RecordingSoundPlayer records every sound the weapons name, without playing
    // any.
    ASSERT_TRUE(weapons.LoadWeapons(&graphics, &sounds, Media("Vantor.braxWeapons")));
    ASSERT_GE(weapons.weapons.size(), 3u);
    bool multiPellet = false, explosive = false;
    for (const auto& w : weapons.weapons) {
        multiPellet = multiPellet || w.pellets > 1;
        // at() throws on a bad projectile index, which gtest reports as a failure.
        explosive = explosive || weapons.projectiles.at(w.projectileIndex).explosionIndex >= 0;
    }
    EXPECT_TRUE(multiPellet);
    EXPECT_TRUE(explosive);
    ASSERT_GE(weapons.explosions.size(), 16u);
    // Asserting at least 16 explosions first keeps index 15 within range.
    EXPECT_EQ(weapons.explosions[15].name, "mech_gibs");

    // Actor types one by one, as the game reads them, for their sprite sheets.
    std::vector<uint8_t> actorBytes;
    // Reads the actor file by hand, one type at a time, so each sprite sheet can be checked.
    ASSERT_TRUE(LoadContentFile(Media("Vantor.braxNPCs"), NPC_FILE_MAGIC, "NPC", actorBytes));
    BinaryReader actorsIn(actorBytes);
    actorsIn.Skip(CONTENT_HEADER_BYTES);
    const int32_t actorCount = actorsIn.I32();
    std::set<int32_t> enemyKinds;
    for (int32_t i = 0; i < actorCount; ++i) {
        Actor type;
        ActorTypeSheet sheet;
        ASSERT_TRUE(ReadActorType(actorsIn, &graphics, &sounds, type, sheet));
        ASSERT_NE(sheet.picture, nullptr) << type.typeName;
        // Sheet sides must be multiples of 4.
        EXPECT_EQ(sheet.picture->GetWidth() % 4, 0);
        EXPECT_EQ(sheet.picture->GetHeight() % 4, 0);
        // A set is used so that actor types sharing a typeIndex count once.
        if (type.team > 0)
            enemyKinds.insert(type.typeIndex);
    }
    // Nothing left over means ReadActorType consumed exactly the bytes of every type.
    EXPECT_EQ(actorsIn.Remaining(), 0u);
    EXPECT_GE(enemyKinds.size(), 2u);
    // The names every actor asked for must exist as files in the built Media folder.
    ExpectSoundsExist(sounds.files);

    for (const char* level : {"zindrel_0.braxScene", "zindrel_1.braxScene"}) {
        SCOPED_TRACE(level);
        Scene scene(2);
        ASSERT_TRUE(scene.LoadScene(&graphics, Media(level)));
        ASSERT_TRUE(scene.LoadActors(&graphics, nullptr, nullptr, Media("Vantor.braxNPCs")));
        // The visibility root must have been split, so it must not be a leaf.
        EXPECT_FALSE(scene.GetVisibilityRoot().leaf);
        bool entry = false, dialogueEvent = false;
        for (const Trigger& t : scene.GetScriptManager().Triggers())
            entry = entry || t.kind == TRIGGER_ENTRY_POINT;
        for (int i = 0; i < scene.GetActorManager().ActorCount(); ++i)
            dialogueEvent = dialogueEvent || scene.GetActorManager().GetActor(i)->dialogText.find('<') != std::string::npos;
        EXPECT_TRUE(entry);
        EXPECT_TRUE(dialogueEvent);
        EXPECT_FALSE(scene.GetProps().empty());
    }
    // Level loading logs trigger scripts that fail to compile, so an empty log means all of them
    // built.
    EXPECT_EQ(logs.Read("Log.txt"), ""); // every trigger script compiled

    // Start-up splash pages run on their own; the story intro waits for the use key.
    for (const auto& [name, waits] : {std::make_pair("splash", false), std::make_pair("zindrel_0", true)}) {
        LoadedCutscene cutscene(Media(std::string(name) + ".braxCutscene"));
        ASSERT_FALSE(cutscene.task.Pages().empty()) << name;
        for (const auto& page : cutscene.task.Pages()) {
            // A page time of 0 means the page waits: the intro's pages must all be 0 and the
            // splash's none.
            EXPECT_EQ(page.time == 0, waits) << name;
            EXPECT_NE(page.picture, nullptr) << name;
        }
        // cutscene.sound comes from MenuFixture; it records the sounds the cutscene asked for.
        ExpectSoundsExist(cutscene.sound.files);
    }
}

// A passage leads somewhere: a bare floor cell with walls on three sides ends a passage at a
// wall, which the player walks into for nothing. Cells holding a prop, an actor or a trigger
// are places of their own.
TEST_F(BuiltMedia, NoPassageOfTheLevelsEndsAtABareWall)
{
    for (const char* level : {"zindrel_0.braxScene", "zindrel_1.braxScene"}) {
        SCOPED_TRACE(level);
        ScratchDir logs;
        RecordingGraphics graphics;
        Scene scene(2);
        ASSERT_TRUE(scene.LoadScene(&graphics, Media(level)));
        ASSERT_TRUE(scene.LoadProps(&graphics, nullptr, Media("Vantor.braxProps")));
        ASSERT_TRUE(scene.LoadActors(&graphics, nullptr, nullptr, Media("Vantor.braxNPCs")));

        float cell = 0;
        std::set<std::pair<int, int>> floors;
        for (const SceneMesh& mesh : scene.GetMeshes()) {
            // A floor tile faces up and has its top at y = 0. Its width gives the cell size, and
            // each tile's corner gives its column and row.
            if (mesh.normal.y > 0.99f && mesh.boundsMax.y == 0) {
                cell = mesh.boundsMax.x - mesh.boundsMin.x;
                // Rounding makes a tile at x = 6 with a cell of 2 fall in column 3, despite small
                // float errors.
                floors.insert({static_cast<int>(std::lround(mesh.boundsMin.x / cell)),
                               static_cast<int>(std::lround(mesh.boundsMin.z / cell))});
            }
        }
        ASSERT_GT(cell, 0);
        std::set<std::pair<int, int>> taken;
        auto take = [&](const braxVector& at) {
            // floor assigns a position to the cell it stands in: x = 7 with a cell of 2 gives
            // column 3, the same as the tile above.
            taken.insert({static_cast<int>(std::floor(at.x / cell)), static_cast<int>(std::floor(at.z / cell))});
        };
        for (const SceneObject& prop : scene.GetProps())
            take(prop.position);
        // Runs until GetActor returns null, not to ActorCount.
        for (int i = 0; scene.GetActorManager().GetActor(i); ++i)
            take(scene.GetActorManager().GetActor(i)->position);
        for (const Trigger& trigger : scene.GetScriptManager().Triggers())
            take(trigger.position);

        for (const auto& [col, row] : floors) {
            int ways = 0;
            for (const auto& [dc, dr] : {std::make_pair(1, 0), std::make_pair(-1, 0), std::make_pair(0, 1),
                                         std::make_pair(0, -1)})
                ways += floors.count({col + dc, row + dr}) ? 1 : 0;
            // A dead end passes only if something stands in it.
            EXPECT_TRUE(ways > 1 || taken.count({col, row})) << "a passage ends at column " << col << ", row " << row;
        }
    }
}

TEST_F(BuiltMedia, LevelsLeadFromOneToTheNextAndBackToTheMenu)
{
    // Level files keep their trigger scripts as written.
    auto scripts = [](const char* level) {
        // Trigger scripts are stored as written, so a plain text search over the raw bytes finds
        // their calls.
        const std::vector<uint8_t> bytes = Load(Media(level));
        return std::string(bytes.begin(), bytes.end());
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
    // Copies every source, so the single change below is the only difference from a build known to
    // succeed.
    fs::copy(ZINDREL_CONTENT_DIR, dir.Path() + "/content", fs::copy_options::recursive);
    const fs::path file = fs::path(dir.Path()) / "content" / c.file;
    std::string text = ReadText(file);
    // Only the first occurrence is replaced. Lines before at keep their numbers, so LineOf(text,
    // at) is still the line that changed.
    const size_t at = text.find(c.find);
    ASSERT_NE(at, std::string::npos) << c.file << ": " << c.find;
    text.replace(at, std::string(c.find).size(), c.replace);
    std::ofstream(file, std::ios::binary) << text;

    ContentError error;
    BuildSummary summary;
    ASSERT_FALSE(BuildContent(dir.Path() + "/content", dir.Path() + "/out", error, summary)) << c.file << ": " << c.find;
    EXPECT_NE(error.message.find(c.message), std::string::npos) << error.Text();
    // Without where, the expected location is the file's own name.
    EXPECT_NE(error.Text().find(c.where ? c.where : c.file), std::string::npos) << error.Text();
    if (c.lineOfChange) {
        EXPECT_EQ(error.line, LineOf(text, at)) << error.Text();
    }
    // A refused build must write no Media folder, not even part of one.
    EXPECT_FALSE(fs::exists(dir.Path() + "/out/Media")) << "nothing is written when a source is refused";
}

} // namespace

TEST(ContentBuilder, RefusesBrokenDefinitionsNamingFileAndLine)
{
    // Fields in order: file, text to find, replacement, expected message, whether the line is
    // checked, and optionally what the error names instead of the file.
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

// One draw indexes 65,536 vertices of a picture: a map row that takes a picture's squares past
// that is refused at its line.
TEST(ContentBuilder, RefusesAMapRowPastWhatOneDrawIndexesNamingItsLine)
{
    ScratchDir dir;
    fs::copy(ZINDREL_CONTENT_DIR, dir.Path() + "/content", fs::copy_options::recursive);
    const fs::path file = fs::path(dir.Path()) / "content/levels/zindrel_0.level";
    std::string text = ReadText(file);
    // The new row goes right after this one, which the test asserts is in the file.
    const std::string lastRow = "  ##########BBBBBB#\n";
    const size_t at = text.find(lastRow);
    ASSERT_NE(at, std::string::npos);
    // A corridor whose squares each have a wall of 4 vertices on either side.
    text.insert(at + lastRow.size(), "  " + std::string(65536 / 8 + 1, '.') + "\n");
    std::ofstream(file, std::ios::binary) << text;

    ContentError error;
    BuildSummary summary;
    ASSERT_FALSE(BuildContent(dir.Path() + "/content", dir.Path() + "/out", error, summary));
    EXPECT_NE(error.Text().find("zindrel_0.level"), std::string::npos) << error.Text();
    // The error must name the inserted row's line.
    EXPECT_EQ(error.line, LineOf(text, at + lastRow.size())) << error.Text();
    EXPECT_NE(error.message.find("\"brick_wall\" hold more than the 65536 vertices one draw can index"),
              std::string::npos)
        << error.Text();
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
        // The player spawns at the position GetTriggerPosition gives, one unit higher so that it
        // starts above the floor.
        player.position = scene.GetTriggerPosition("");
        player.position.y += 1;
        ActorManager& actors = scene.GetActorManager();
        actors.playerIndex = actors.SpawnPlayer(player, &scene.GetCollision());
        scene.cameraPosition = player.position;
        scene.cameraDirection = braxVector(0, 0, 1, 1);
        scene.cameraUp = braxVector(0, 1, 0, 1);
        // 30 frames of 1/30 s each, one second of play, with every frame drawn.
        for (int frame = 0; frame < 30; ++frame) {
            scene.Update(1.0f / 30, &graphics, &weapons);
            scene.Draw(&graphics);
        }
        // Still standing on the floor of the level.
        const CollisionEntity* body = actors.GetActor(actors.playerIndex)->entity;
        EXPECT_TRUE(body->onGround);
        // The start height includes the lift of 1, so a body starting at y = 1 must stay above y =
        // −0.5.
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
    // The unchanged sources must build with no warnings, so the one counted later comes from the
    // edit.
    EXPECT_EQ(summary.warnings, std::vector<std::string>());

    const fs::path file = fs::path(dir.Path()) / "content/cutscenes/zindrel_end.txt";
    std::string text = ReadText(file);
    const std::string line = "  text \"Zindrel sleeps again. Thank you for playing.\"\n";
    const size_t at = text.find(line);
    ASSERT_NE(at, std::string::npos);
    const std::string longer = "  text \"Zindrel sleeps again, and so can you. Thank you for playing.\"\n";
    // longer is 60 characters and has blanks, so it wraps. fifty is exactly 50 characters, which
    // does not wrap. word is 60 characters with no blank to wrap at. Only longer is expected to be
    // named.
    const std::string fifty = "  text \"" + std::string(50, 'x') + "\"\n", word = "  text \"" + std::string(60, 'x') + "\"\n";
    text.replace(at, line.size(), longer + fifty + word);
    std::ofstream(file, std::ios::binary) << text;
    ASSERT_TRUE(BuildContent(dir.Path() + "/content", dir.Path() + "/out", error, summary)) << error.Text();
    ASSERT_EQ(summary.warnings.size(), 1u);
    // longer takes the place of the old line, so its line number is LineOf(text, at).
    EXPECT_NE(summary.warnings[0].find("zindrel_end.txt:" + std::to_string(LineOf(text, at)) + ": "), std::string::npos)
        << summary.warnings[0];
    EXPECT_NE(summary.warnings[0].find("60 characters"), std::string::npos) << summary.warnings[0];
}

// Any map character but a wall, a floor and a blank is floor with what the legend puts there; one
// that neither the legend nor a trigger names is most likely a forgotten legend entry (a door that
// would be built as floor), so the builder names it, once, at the row where it first stands.
TEST(ContentBuilder, WarnsAboutAMapCharacterThatNoLegendOrTriggerNames)
{
    ScratchDir dir;
    fs::copy(ZINDREL_CONTENT_DIR, dir.Path() + "/content", fs::copy_options::recursive);
    const fs::path file = fs::path(dir.Path()) / "content/levels/zindrel_0.level";
    std::string text = ReadText(file);
    for (const char* row : {"  #.l.....#..g...g...#\n", "  #.......#...c.b..l.#\n"}) {
        const size_t at = text.find(row);
        ASSERT_NE(at, std::string::npos) << row;
        // Index 3 of "  #." is the floor square after the wall.
        text[at + 3] = 'Z'; // the floor square right of the first wall
    }
    // find returns the earliest Z, so this is the line where it first stands.
    const int firstRow = LineOf(text, text.find("Z"));
    std::ofstream(file, std::ios::binary) << text;
    ContentError error;
    BuildSummary summary;
    ASSERT_TRUE(BuildContent(dir.Path() + "/content", dir.Path() + "/out", error, summary)) << error.Text();
    // Z occurs twice but must be named only once.
    ASSERT_EQ(summary.warnings.size(), 1u) << "marks of triggers and legend entries are named, Z only once";
    EXPECT_NE(summary.warnings[0].find("zindrel_0.level:" + std::to_string(firstRow) + ": "), std::string::npos)
        << summary.warnings[0];
    EXPECT_NE(summary.warnings[0].find("character Z"), std::string::npos) << summary.warnings[0];
}

// Each line of a dialog entry is a page of the dialogue box, with its events; a line too long for
// the box's three lines goes on over another page, and the builder names it.
TEST(ContentBuilder, DialoguePagesBreakWhereTheSourceLinesDo)
{
    ScratchDir dir;
    fs::copy(ZINDREL_CONTENT_DIR, dir.Path() + "/content", fs::copy_options::recursive);
    const fs::path file = fs::path(dir.Path()) / "content/levels/zindrel_0.level";
    std::string text = ReadText(file);
    const size_t at = text.find("\ndialog elder_hello\n");
    ASSERT_NE(at, std::string::npos);
    // Everything from the dialog onward is replaced, so the rest of the file after this entry is
    // dropped.
    text = text.substr(0, at) + "\ndialog elder_hello\n"
                                "  \"Short.\"\n"
                                "  \"<a>Two lines of text to show.\"\n"
                                "  \"Three lines, each one wrapped by the box.\"\n"
                                "  \"<b>Four lines of text: this page is far too long for the box.\"\n"
                                "  \"<elder_done>Last.\"\n";
    // The line that has too much for three box lines. It is the only one the builder should name.
    const int longLine = LineOf(text, text.find("<b>"));
    std::ofstream(file, std::ios::binary) << text;
    ContentError error;
    BuildSummary summary;
    ASSERT_TRUE(BuildContent(dir.Path() + "/content", dir.Path() + "/out", error, summary)) << error.Text();
    ASSERT_EQ(summary.warnings.size(), 1u);
    EXPECT_NE(summary.warnings[0].find("zindrel_0.level:" + std::to_string(longLine) + ": "), std::string::npos)
        << summary.warnings[0];
    EXPECT_NE(summary.warnings[0].find("4 lines"), std::string::npos) << summary.warnings[0];

    ScratchDir logs;
    RecordingGraphics graphics;
    Scene scene(2);
    ASSERT_TRUE(scene.LoadScene(&graphics, dir.Path() + "/out/Media/zindrel_0.braxScene"));
    ASSERT_TRUE(scene.LoadActors(&graphics, nullptr, nullptr, dir.Path() + "/out/Media/Vantor.braxNPCs"));
    const Actor* elder = nullptr;
    for (int i = 0; i < scene.GetActorManager().ActorCount(); ++i)
        if (!scene.GetActorManager().GetActor(i)->dialogPages.empty())
            elder = scene.GetActorManager().GetActor(i);
    ASSERT_NE(elder, nullptr);
    // Pages as the box shows them: the breaks that close a short page are blank lines at its end.
    EXPECT_EQ(elder->dialogPages,
              (std::vector<std::string>{"Short.\n\n", "Two lines of text\nto show.\n", "Three lines, each\none wrapped by the\nbox.",
                                        "Four lines of text:\nthis page is far\ntoo long for the", "box.\n\n", "Last."}));
    // Each page keeps the event from the start of its source line. The carry-over page gets "", so
    // there are six events for five source lines.
    EXPECT_EQ(elder->pageEvents, (std::vector<std::string>{"", "a", "", "b", "", "elder_done"}));
}
