/*
 * Round-trip tests for the content writers. Each test builds records in memory (pictures from
 * MakePicture, a scene from FullScene, an arsenal from SmallArsenal) and writes them into a
 * BinaryWriter with a MediaFiles writer. It then checks raw bytes at fixed offsets, or puts the
 * bytes into a ScratchDir and loads them with the game's own loaders against RecordingGraphics,
 * whose FakeTexture keeps the uploaded texels for comparison. The validation tests start from the
 * same valid fixtures, break one field per case and search the returned message for a fragment. An
 * empty Log.txt in the scratch directory is read as a load that raised no complaints.
 */
#include "tools/media/MediaFiles.h"
#include "engine/BinaryReader.h"
#include "engine/ContentFile.h"
#include "engine/graphics/TextureFile.h"
#include "game/states/CutSceneTask.h"
#include "game/world/ActorDefinitions.h"
#include "game/world/Scene.h"
#include "game/world/SceneObject.h"
#include "game/world/braxWeapon.h"
#include "tests/support/LevelFiles.h"
#include "tests/support/MenuFixture.h"
#include "tests/support/RecordingGraphics.h"
#include "tests/support/ScratchDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

// What the writers put down is read back by the game's own readers.

using namespace braxGame;

namespace {

// Pixel i gets colour ((i / 3 + seed) % 5) * 0x102030 with full alpha, so colours come in runs of
// three and at most five occur. For example, seed 0 and width 6 give three pixels of 0xFF000000
// and then three of 0xFF102030. The largest multiple, 0x4080C0, stays below the alpha byte.
// EXPECT_TRUE only records a failure, so the picture is returned even if FromPixels refused it.
Picture MakePicture(int w, int h, uint32_t seed)
{
    std::vector<uint32_t> pixels;
    for (int i = 0; i < w * h; ++i)
        pixels.push_back(0xFF000000u | ((i / 3 + seed) % 5) * 0x102030u); // runs of three
    Picture picture;
    EXPECT_TRUE(Picture::FromPixels(pixels, w, h, picture));
    return picture;
}

// Reads a little-endian word. The top byte is widened to uint32_t before the 24-bit shift, because
// an int shift of a byte of 0x80 or more would reach the sign bit.
uint32_t U32At(const std::vector<uint8_t>& bytes, size_t at)
{
    return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | static_cast<uint32_t>(bytes[at + 3]) << 24;
}

// The cast holds only for textures made by RecordingGraphics. A null texture yields the shared
// empty vector, so comparing a missing texture with a non-empty picture fails the check instead of
// crashing.
const std::vector<uint32_t>& Texels(Texture* texture)
{
    static const std::vector<uint32_t> none;
    return texture ? static_cast<FakeTexture*>(texture)->texels : none;
}

// A 2 by 2 square in the y = 0 plane: four corners and two triangles that share the diagonal 0 to
// 2. It is convex and planar, which the validation cases then break.
SceneMeshRecord Quad(int32_t material)
{
    SceneMeshRecord mesh;
    mesh.material = material;
    mesh.vertices = {{0, 0, 0, 0, 0, 0, 0}, {0, 0, 2, 0, 1, 0, 1}, {2, 0, 2, 1, 1, 1, 1}, {2, 0, 0, 1, 0, 1, 0}};
    mesh.indices = {0, 1, 2, 0, 2, 3};
    return mesh;
}

// A valid scene that fills every section. Material 0 embeds both pictures, the second as runs.
// Material 1 only names the same textures, so the loader has to share them. The root spans 0 to 8
// in x and z, with four 4 by 4 children.
SceneFile FullScene()
{
    SceneFile scene;
    scene.meshes = {Quad(0), Quad(1)};
    SceneMaterialRecord first;
    first.id = 0;
    first.textureName = "wall";
    first.baseEmbedded = true;
    first.base = MakePicture(4, 3, 1);
    first.hasSecond = true;
    first.secondEncoding = PaletteIndices::RunLength;
    first.secondName = "light";
    first.secondEmbedded = true;
    first.second = MakePicture(6, 2, 2);
    SceneMaterialRecord second;
    second.id = 1;
    second.textureName = "wall"; // shares the picture embedded above
    second.hasSecond = true;
    second.secondName = "light";
    scene.materials = {first, second};
    scene.hasTree = true;
    scene.tree.id = 0;
    scene.tree.maxX = scene.tree.maxZ = 8;
    scene.tree.leaf = false;
    for (int i = 0; i < 4; ++i) {
        VisNodeRecord child;
        child.id = i + 1;
        child.minX = (i % 2) * 4.0f;
        child.maxX = child.minX + 4;
        child.minZ = (i / 2) * 4.0f;
        child.maxZ = child.minZ + 4;
        // Each child marks itself and id 6, which no node in this tree has. The load test reads
        // these marks back from child id 3.
        child.SetVisible(child.id);
        child.SetVisible(6);
        scene.tree.children.push_back(child);
    }
    scene.props = {{2, 1.5f, 0.75f, 3.5f}};
    // The first dialog carries angle brackets and the second is empty; both must come back
    // unchanged as text.
    scene.spawns = {{1, 3, 0, 5, "Hello <greet>there"}, {0, 1, 0, 1, ""}};
    scene.triggers = {{"start", 0, 1, 0, 1, 1, false, ""}, {"exit", 1, 5, 0, 5, 1, true, "OpenLevel(\"next\")"}};
    return scene;
}

// The body of a definitions file, after its header and count, for the game's entry readers.
BinaryReader DefinitionEntries(const BinaryWriter& file, int32_t& count)
{
    // Skipping the header and reading the count leaves the reader on the first entry. The count
    // goes out through the parameter.
    BinaryReader in(file.Data());
    in.Skip(CONTENT_HEADER_BYTES);
    count = in.I32();
    return in;
}

} // namespace

TEST(MediaFiles, PicturesInBothEncodingsReadBackTexelForTexel)
{
    const Picture picture = MakePicture(7, 5, 3);
    for (PaletteIndices encoding : {PaletteIndices::Raw, PaletteIndices::RunLength}) {
        BinaryWriter out;
        WritePictureBlock(out, picture, encoding);
        BinaryReader in(out.Data());
        RecordingGraphics graphics;
        Texture* texture = nullptr;
        // Both encodings must give exact texels and leave nothing unread, so a reader that stops
        // short of the block's end fails the test.
        ASSERT_TRUE(ReadPalettePicture(&graphics, in, encoding, false, texture, "picture"));
        // The reader hands back a new texture, which is freed at the end of each loop pass.
        std::unique_ptr<Texture> owned(texture);
        EXPECT_EQ(Texels(texture), picture.Pixels());
        EXPECT_EQ(in.Remaining(), 0u);
    }
    // Runs of three give (index, 3) pairs.
    BinaryWriter runs;
    WritePictureBlock(runs, MakePicture(6, 1, 0), PaletteIndices::RunLength);
    // A 6 by 1 picture with seed 0 has two colours in two runs of three, so the run-length block
    // grows with runs, not with pixels.
    EXPECT_EQ(runs.Size(), 4u + 2 * 4 + 8 + 2 * 6u); // two colours, two runs
}

TEST(MediaFiles, TextureFileHasTheGamesLayout)
{
    Picture picture;
    ASSERT_TRUE(Picture::FromPixels({0x80112233u, 0xFF445566u}, 2, 1, picture));
    BinaryWriter out;
    WriteTextureFile(out, picture);
    const auto& bytes = out.Data();
    // 36 bytes in all: four header words ending with the palette count, two 4-byte colours, width
    // and height, then two 16-bit indices.
    ASSERT_EQ(bytes.size(), 4u + 4 + 4 + 4 + 8 + 8 + 4);
    EXPECT_EQ(U32At(bytes, 0), 0xFEE1DEADu);
    EXPECT_EQ(U32At(bytes, 12), 2u);          // palette count
    EXPECT_EQ(U32At(bytes, 16), 0x80112233u); // colours kept bit for bit, alpha included
    EXPECT_EQ(U32At(bytes, 24), 2u);          // width
    EXPECT_EQ(U32At(bytes, 28), 1u);          // height
    // Pixel 0 points at palette entry 0 (0x80112233) and pixel 1 at entry 1.
    EXPECT_EQ(bytes[32] | bytes[33] << 8, 0);
    EXPECT_EQ(bytes[34] | bytes[35] << 8, 1);

    ScratchDir dir;
    dir.Write("picture.braxTexture", Bytes(out));
    RecordingGraphics graphics;
    // The game's loader reads the file back by name, and the 0x80 alpha must survive into the
    // texels.
    std::unique_ptr<Texture> texture(LoadTexture("picture.braxTexture", &graphics, false));
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(Texels(texture.get()), (std::vector<uint32_t>{0x80112233u, 0xFF445566u}));
}

TEST(MediaFiles, SceneReadsBackWithEverySection)
{
    const SceneFile file = FullScene();
    // An empty string means the scene is valid; any other result is a message, which the
    // validation test searches.
    EXPECT_EQ(ValidateScene(file), "");
    BinaryWriter out;
    WriteScene(out, file);
    EXPECT_EQ(U32At(out.Data(), 0), 0xDEFEC8EDu);
    EXPECT_EQ(U32At(out.Data(), 8), 2u); // mesh count right after the magic and second value
    // First mesh: material, vertex count, 4 x 28 bytes, index count, 6 indices, two flags.
    EXPECT_EQ(U32At(out.Data(), 12 + 4 + 4 + 112), 6u);
    // Two default records give LoadActors a definitions file to read; the actor checks below look
    // only at spawn dialog.
    ActorTypeRecord robot, elder;
    BinaryWriter npcs;
    WriteNpcs(npcs, {robot, elder});

    ScratchDir dir;
    dir.Write("level.braxScene", Bytes(out));
    dir.Write("level.braxNPCs", Bytes(npcs));
    RecordingGraphics graphics;
    Scene scene(2);
    ASSERT_TRUE(scene.LoadScene(&graphics, "level.braxScene"));
    ASSERT_TRUE(scene.LoadActors(&graphics, nullptr, nullptr, "level.braxNPCs"));
    EXPECT_EQ(dir.Read("Log.txt"), "");

    const auto& meshes = scene.GetMeshes();
    ASSERT_EQ(meshes.size(), 2u);
    EXPECT_EQ(meshes[1].materialIndex, 1);
    EXPECT_EQ(meshes[1].indices, file.meshes[1].indices);
    EXPECT_FLOAT_EQ(meshes[0].vertices[2 * SceneMesh::FLOATS_PER_VERTEX + 6], 1.0f); // vertex 2's second u
    const auto& materials = scene.GetMaterials();
    ASSERT_EQ(materials.size(), 2u);
    EXPECT_EQ(Texels(materials[0].baseTexture), file.materials[0].base.Pixels());
    EXPECT_EQ(Texels(materials[0].secondTexture), file.materials[0].second.Pixels()); // stored as runs
    // Material 1 embedded nothing, so equal pointers show that the loader reused the texture named
    // "wall" instead of making a new one.
    EXPECT_EQ(materials[1].baseTexture, materials[0].baseTexture);
    EXPECT_EQ(materials[1].secondTexture, materials[0].secondTexture);

    VisNode& tree = scene.GetVisibilityRoot();
    ASSERT_FALSE(tree.leaf);
    ASSERT_NE(tree.children[2], nullptr);
    EXPECT_EQ(tree.children[2]->visibleWords, (std::vector<uint32_t>{1u << 3, 1u << 2})); // 3 and 6

    ActorManager& actors = scene.GetActorManager();
    ASSERT_EQ(actors.ActorCount(), 2);
    // Actors come back in the order the spawns were written.
    EXPECT_EQ(actors.GetActor(0)->dialogText, "Hello <greet>there");
    EXPECT_EQ(actors.GetActor(1)->dialogText, "");
    const auto& triggers = scene.GetScriptManager().Triggers();
    ASSERT_EQ(triggers.size(), 2u);
    EXPECT_EQ(triggers[1].name, "exit");
    EXPECT_NE(triggers[1].luaState, nullptr); // the script came through whole and compiled
    EXPECT_TRUE(triggers[1].repeat);
    ASSERT_EQ(scene.GetProps().size(), 1u);
    EXPECT_FLOAT_EQ(scene.GetProps()[0].position.z, 3.5f);
}

TEST(MediaFiles, SceneValidationRefusesWhatTheEngineCannotUse)
{
    struct Case {
        const char* name;
        std::function<void(SceneFile&)> breakIt;
        const char* message;
    };
    // The last case adds 16384 quads on material 1 to the one already there, giving 16385 × 4 =
    // 65540 vertices, just past what a single draw can index. The swap case puts the material that
    // only names "wall" before the one that embeds it.
    const Case cases[] = {
        {"concave", [](SceneFile& s) { s.meshes[0].vertices[2] = {0.5f, 0, 0.5f, 0, 0, 0, 0}; }, "not convex"},
        {"bent", [](SceneFile& s) { s.meshes[0].vertices[2].y = 1; }, "not planar"},
        {"too many corners",
         [](SceneFile& s) {
             // The 27 points lie on a circle 0.2327 rad apart and span 26 × 0.2327 ≈ 6.05 rad,
             // just short of a full turn. The polygon stays convex and flat, so only the corner
             // limit is broken.
             s.meshes[0].vertices.clear();
             for (int i = 0; i < 27; ++i)
                 s.meshes[0].vertices.push_back({std::cos(i * 0.2327f), 0, std::sin(i * 0.2327f), 0, 0, 0, 0});
         },
         "at most 26 corners"},
        {"index out of range", [](SceneFile& s) { s.meshes[1].indices[4] = 4; }, "mesh 1: index 4 out of range"},
        {"material out of range", [](SceneFile& s) { s.meshes[0].material = 2; }, "material index 2"},
        {"reused before embedded",
         [](SceneFile& s) { std::swap(s.materials[0], s.materials[1]); },
         "material 0: texture \"wall\" is reused before it was embedded"},
        {"duplicate visibility id", [](SceneFile& s) { s.tree.children[3].id = 2; }, "visibility node id 2 used twice"},
        {"not ascii", [](SceneFile& s) { s.spawns[0].dialog = "caf\xc3\xa9"; }, "ASCII"},
        {"trigger kind", [](SceneFile& s) { s.triggers[0].kind = 4; }, "kind must be 0 to 3"},
        {"more vertices than a batch indexes",
         [](SceneFile& s) { s.meshes.insert(s.meshes.end(), 65536 / 4, Quad(1)); },
         "material 1: 65540 vertices, more than the 65536 one draw can index"},
    };
    for (const auto& c : cases) {
        // A fresh scene for each case keeps exactly one fault present. On failure the whole
        // message is printed.
        SceneFile scene = FullScene();
        c.breakIt(scene);
        EXPECT_NE(ValidateScene(scene).find(c.message), std::string::npos) << c.name << ": " << ValidateScene(scene);
    }
}

TEST(MediaFiles, DefinitionFilesReadBack)
{
    RecordingGraphics graphics;
    PropTypeRecord barrel;
    barrel.typeId = 2;
    barrel.name = "barrel";
    barrel.destructible = barrel.explodes = true;
    barrel.explosion = 0;
    barrel.hasPicture = barrel.hasDestroyed = true;
    barrel.picture = MakePicture(3, 4, 1);
    barrel.destroyed = MakePicture(2, 2, 5);
    PropTypeRecord medkit;
    medkit.typeId = 3;
    medkit.givesHealth = true;
    medkit.amount = 25;
    BinaryWriter props;
    WriteProps(props, {barrel, medkit});
    // Each definitions file opens with its own magic word, checked here before the entries are
    // read.
    EXPECT_EQ(U32At(props.Data(), 0), PROPS_FILE_MAGIC);
    int32_t count = 0;
    BinaryReader propsIn = DefinitionEntries(props, count);
    ASSERT_EQ(count, 2);
    std::vector<std::unique_ptr<Texture>> propTextures;
    SceneObject propsBack[2];
    for (SceneObject& type : propsBack)
        ASSERT_TRUE(ReadPropType(propsIn, &graphics, propTextures, type, "props"));
    // Nothing left over shows the two entries used exactly the bytes that were written.
    EXPECT_EQ(propsIn.Remaining(), 0u);
    EXPECT_EQ(Texels(propsBack[0].destroyedTexture), barrel.destroyed.Pixels());
    EXPECT_TRUE(propsBack[0].explodes);
    // The medkit has no picture, so its texture stays null.
    EXPECT_EQ(propsBack[1].texture, nullptr);
    EXPECT_EQ(propsBack[1].amount, 25);

    ActorTypeRecord robot;
    robot.name = "robot";
    robot.bloodType = 15;
    robot.attackSound = "zap.ogg";
    robot.hasSheet = robot.hasPicture = true;
    robot.sheet = MakePicture(8, 8, 2);
    ActorTypeRecord ghost; // no sheet at all
    BinaryWriter npcs;
    WriteNpcs(npcs, {robot, ghost});
    EXPECT_EQ(U32At(npcs.Data(), 0), NPC_FILE_MAGIC);
    BinaryReader npcsIn = DefinitionEntries(npcs, count);
    ASSERT_EQ(count, 2);
    Actor npcsBack[2];
    ActorTypeSheet sheets[2];
    for (int i = 0; i < 2; ++i)
        ASSERT_TRUE(ReadActorType(npcsIn, &graphics, nullptr, npcsBack[i], sheets[i]));
    EXPECT_EQ(npcsIn.Remaining(), 0u);
    EXPECT_EQ(Texels(sheets[0].picture.get()), robot.sheet.Pixels());
    EXPECT_EQ(npcsBack[0].attackSoundName, "zap.ogg");
    EXPECT_EQ(npcsBack[0].bloodType, 15);
    // A record written without a sheet reads back as absent.
    EXPECT_FALSE(sheets[1].present);

    std::vector<CutscenePageRecord> pages(2);
    pages[0].time = 2.5f;
    pages[0].text = "line one\nline two";
    pages[0].sound = "boom.ogg";
    pages[0].hasPicture = true;
    pages[0].pictureName = "logo";
    pages[0].picture = MakePicture(4, 4, 0);
    BinaryWriter cutscene;
    WriteCutscene(cutscene, pages);
    EXPECT_EQ(U32At(cutscene.Data(), 0), 0xDEADFEEDu);
    MenuFixture f;
    f.dir.Write("intro.braxCutscene", Bytes(cutscene));
    f.context.nextCutscene = "intro.braxCutscene";
    CutSceneTask task;
    // Init loads the file named in context.nextCutscene from the fixture's directory. Shutdown at
    // the end releases what it loaded.
    task.Init(&f.context);
    const auto& pagesBack = task.Pages();
    ASSERT_EQ(pagesBack.size(), 2u);
    EXPECT_EQ(pagesBack[0].text, pages[0].text);
    EXPECT_EQ(pagesBack[0].soundName, "boom.ogg");
    EXPECT_EQ(Texels(pagesBack[0].picture), pages[0].picture.Pixels());
    EXPECT_EQ(pagesBack[1].picture, nullptr);
    // Page 1 was left at its defaults, so it has no picture and a time of zero.
    EXPECT_EQ(pagesBack[1].time, 0.0f);
    task.Shutdown();
}

namespace {

// One pistol in slot 1 with one idle frame, one firing frame and two recover frames, one
// projectile with a particle but no trail, sixteen explosions and four defaults.
WeaponsFile SmallArsenal()
{
    WeaponsFile file;
    WeaponRecord pistol;
    pistol.name = "pistol";
    pistol.slot = 1;
    pistol.idleFrames = {MakePicture(2, 2, 0)};
    pistol.firingFrames = {MakePicture(2, 2, 1)};
    pistol.recoverFrames = {MakePicture(2, 2, 2), MakePicture(2, 2, 3)};
    file.weapons = {pistol};
    ProjectileRecord bullet;
    bullet.name = "bullet";
    bullet.hasParticle = true;
    bullet.particle = MakePicture(1, 1, 0);
    file.projectiles = {bullet};
    // Validation names explosion 15, so sixteen are built. Odd ones fill firstPicture but clear
    // hasFirst, so that flag alone decides whether the picture is written.
    for (int i = 0; i < 16; ++i) {
        ExplosionRecord x;
        x.name = "x" + std::to_string(i);
        x.hasFirst = i % 2 == 0;
        x.firstPicture = MakePicture(2, 1, i);
        file.explosions.push_back(x);
    }
    file.defaults = {{0, 1, 2, 3}};
    return file;
}

} // namespace

TEST(MediaFiles, WeaponsReadBackAndEmbeddedPicturesMayBeAbsent)
{
    const WeaponsFile file = SmallArsenal();
    EXPECT_EQ(ValidateWeapons(file), "");
    BinaryWriter out;
    WriteWeapons(out, file);
    ScratchDir dir;
    dir.Write("weapons", Bytes(out));
    RecordingGraphics graphics;
    Scene scene(2);
    braxWeapon back(&scene.GetParticleManager(), &scene, nullptr);
    ASSERT_TRUE(back.LoadWeapons(&graphics, nullptr, "weapons"));
    EXPECT_EQ(dir.Read("Log.txt"), "");
    ASSERT_EQ(back.weapons.size(), 1u);
    ASSERT_EQ(back.weapons[0].recoverFrames.size(), 2u);
    EXPECT_EQ(Texels(back.weapons[0].recoverFrames[1]), file.weapons[0].recoverFrames[1].Pixels());
    ASSERT_EQ(back.projectiles.size(), 1u);
    // An index of 0 or more means a texture was loaded; -1 marks one that was absent.
    EXPECT_GE(back.projectiles[0].particleTextureIndex, 0);
    EXPECT_EQ(back.projectiles[0].trailTextureIndex, -1);
    ASSERT_EQ(back.explosions.size(), 16u);
    EXPECT_EQ(back.explosions[15].name, "x15");
    EXPECT_EQ(back.explosions[15].firstTextureIndex, -1);
    EXPECT_GE(back.explosions[14].firstTextureIndex, 0);
    EXPECT_EQ(std::vector<int>(back.defaultExplosions, back.defaultExplosions + 4),
              std::vector<int>(file.defaults.begin(), file.defaults.end()));

    BinaryWriter absent;
    // An absent picture is written as a single zero byte and nothing else.
    WriteEmbeddedPicture(absent, nullptr);
    EXPECT_EQ(absent.Data(), (std::vector<uint8_t>{0}));
}

TEST(MediaFiles, WeaponValidationRefusesWhatTheGameReliesOn)
{
    struct Case {
        const char* name;
        std::function<void(WeaponsFile&)> breakIt;
        const char* message;
    };
    const Case cases[] = {
        {"no slot 1", [](WeaponsFile& f) { f.weapons[0].slot = 2; }, "no weapon in slot 1"},
        {"no mechanical gibs", [](WeaponsFile& f) { f.explosions.pop_back(); }, "explosion 15"},
        {"no pellets", [](WeaponsFile& f) { f.weapons[0].pellets = 0; }, "needs 1 to 1000 pellets"},
        {"more pellets than a frame keeps", [](WeaponsFile& f) { f.weapons[0].pellets = 1001; }, "1 to 1000 pellets"},
        {"more blast particles than a frame keeps", [](WeaponsFile& f) { f.explosions[3].second.count = 1001; },
         "particle counts must be 0 to 1000"},
        {"still projectile", [](WeaponsFile& f) { f.projectiles[0].speed = 0; }, "speed must be positive"},
        {"default out of range", [](WeaponsFile& f) { f.defaults[2] = 16; }, "default explosion 16"},
        {"unknown projectile", [](WeaponsFile& f) { f.weapons[0].projectile = 1; }, "projectile index out of range"},
        {"no frames", [](WeaponsFile& f) { f.weapons[0].firingFrames.clear(); }, "idle, firing and recover frames"},
    };
    for (const auto& c : cases) {
        // Each case starts from a fresh arsenal so that only its own fault is present, and
        // failures print the full message.
        WeaponsFile file = SmallArsenal();
        c.breakIt(file);
        EXPECT_NE(ValidateWeapons(file).find(c.message), std::string::npos) << c.name << ": " << ValidateWeapons(file);
    }
}
