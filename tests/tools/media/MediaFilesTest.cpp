#include "tools/media/MediaFiles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using namespace braxGame;

namespace {

Picture MakePicture(int w, int h, uint32_t seed)
{
    std::vector<uint32_t> pixels;
    for (int i = 0; i < w * h; ++i)
        pixels.push_back(0xFF000000u | ((i / 3 + seed) % 5) * 0x102030u); // runs of three
    Picture picture;
    EXPECT_TRUE(Picture::FromPixels(pixels, w, h, picture));
    return picture;
}

uint32_t U32At(const std::vector<uint8_t>& bytes, size_t at)
{
    return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | static_cast<uint32_t>(bytes[at + 3]) << 24;
}

SceneMeshRecord Quad(int32_t material)
{
    SceneMeshRecord mesh;
    mesh.material = material;
    mesh.vertices = {{0, 0, 0, 0, 0, 0, 0}, {0, 0, 2, 0, 1, 0, 1}, {2, 0, 2, 1, 1, 1, 1}, {2, 0, 0, 1, 0, 1, 0}};
    mesh.indices = {0, 1, 2, 0, 2, 3};
    return mesh;
}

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
    first.secondEncoding = IndexEncoding::RunLength;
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
        child.SetVisible(child.id);
        child.SetVisible(6);
        scene.tree.children.push_back(child);
    }
    scene.props = {{2, 1.5f, 0.75f, 3.5f}};
    scene.spawns = {{1, 3, 0, 5, "Hello <greet>there"}, {0, 1, 0, 1, ""}};
    scene.triggers = {{"start", 0, 1, 0, 1, 1, false, ""}, {"exit", 1, 5, 0, 5, 1, true, "OpenLevel(\"next\")"}};
    return scene;
}

} // namespace

TEST(MediaFiles, PicturesRoundTripInBothEncodingsAndRefuseBadIndices)
{
    const Picture picture = MakePicture(7, 5, 3);
    for (IndexEncoding encoding : {IndexEncoding::Raw, IndexEncoding::RunLength}) {
        BinaryWriter out;
        WritePictureBlock(out, picture, encoding);
        BinaryReader in(out.Data());
        Picture back;
        std::string error;
        ASSERT_TRUE(ReadPictureBlock(in, back, error, encoding)) << error;
        EXPECT_EQ(back, picture);
        EXPECT_EQ(in.Remaining(), 0u);
    }
    // Runs of three give (index, 3) pairs; a run length of 0 or 1 fills one pixel.
    BinaryWriter runs;
    WritePictureBlock(runs, MakePicture(6, 1, 0), IndexEncoding::RunLength);
    EXPECT_EQ(runs.Size(), 4u + 2 * 4 + 8 + 2 * 6u); // two colours, two runs
    BinaryWriter zeroRun;
    zeroRun.I32(2);
    zeroRun.U32(0xFF000000u);
    zeroRun.U32(0xFFFFFFFFu);
    zeroRun.I32(2);
    zeroRun.I32(1);
    zeroRun.U16(1);
    zeroRun.I32(0);
    zeroRun.U16(0);
    zeroRun.I32(1);
    BinaryReader zeroIn(zeroRun.Data());
    Picture filled;
    std::string error;
    ASSERT_TRUE(ReadPictureBlock(zeroIn, filled, error, IndexEncoding::RunLength)) << error;
    EXPECT_EQ(filled.indices, (std::vector<uint16_t>{1, 0}));

    Picture broken = picture;
    broken.indices[3] = static_cast<uint16_t>(broken.palette.size());
    BinaryWriter bad;
    WritePictureBlock(bad, broken);
    BinaryReader badIn(bad.Data());
    EXPECT_FALSE(ReadPictureBlock(badIn, filled, error));
    EXPECT_EQ(error, "palette index beyond the palette");
}

TEST(MediaFiles, TextureFileHasTheGamesLayout)
{
    Picture picture;
    ASSERT_TRUE(Picture::FromPixels({0x80112233u, 0xFF445566u}, 2, 1, picture));
    BinaryWriter out;
    WriteTextureFile(out, picture);
    const auto& bytes = out.Data();
    ASSERT_EQ(bytes.size(), 4u + 4 + 4 + 4 + 8 + 8 + 4);
    EXPECT_EQ(U32At(bytes, 0), 0xFEE1DEADu);
    EXPECT_EQ(U32At(bytes, 12), 2u);          // palette count
    EXPECT_EQ(U32At(bytes, 16), 0x80112233u); // colours kept bit for bit, alpha included
    EXPECT_EQ(U32At(bytes, 24), 2u);          // width
    EXPECT_EQ(U32At(bytes, 28), 1u);          // height
    EXPECT_EQ(bytes[32] | bytes[33] << 8, 0);
    EXPECT_EQ(bytes[34] | bytes[35] << 8, 1);
    Picture back;
    std::string error;
    BinaryReader in(bytes);
    ASSERT_TRUE(ReadTextureFile(in, back, error)) << error;
    EXPECT_EQ(back.Pixels(), (std::vector<uint32_t>{0x80112233u, 0xFF445566u}));

    std::vector<uint8_t> wrong = bytes;
    wrong[0] ^= 1;
    BinaryReader wrongIn(wrong);
    EXPECT_FALSE(ReadTextureFile(wrongIn, back, error));
    std::vector<uint8_t> cut(bytes.begin(), bytes.end() - 1);
    BinaryReader cutIn(cut);
    EXPECT_FALSE(ReadTextureFile(cutIn, back, error));
}

TEST(MediaFiles, SceneRoundTripsWithEverySection)
{
    const SceneFile scene = FullScene();
    EXPECT_EQ(ValidateScene(scene), "");
    BinaryWriter out;
    WriteScene(out, scene);
    EXPECT_EQ(U32At(out.Data(), 0), 0xDEFEC8EDu);
    EXPECT_EQ(U32At(out.Data(), 8), 2u); // mesh count right after the magic and second value
    // First mesh: material, vertex count, 4 x 28 bytes, index count, 6 indices, two flags.
    EXPECT_EQ(U32At(out.Data(), 12 + 4 + 4 + 112), 6u);

    BinaryReader in(out.Data());
    SceneFile back;
    std::string error;
    ASSERT_TRUE(ReadScene(in, back, error)) << error;
    ASSERT_EQ(back.meshes.size(), 2u);
    EXPECT_EQ(back.meshes[1].indices, scene.meshes[1].indices);
    EXPECT_FLOAT_EQ(back.meshes[0].vertices[2].u2, 1.0f);
    ASSERT_EQ(back.materials.size(), 2u);
    EXPECT_EQ(back.materials[0].second, scene.materials[0].second);
    EXPECT_EQ(back.materials[0].secondEncoding, IndexEncoding::RunLength);
    EXPECT_FALSE(back.materials[1].baseEmbedded);
    ASSERT_FALSE(back.tree.leaf);
    ASSERT_EQ(back.tree.children.size(), 4u);
    EXPECT_TRUE(back.tree.children[2].IsVisible(6)); // word 1, bit 2
    EXPECT_EQ(back.tree.children[2].visibleWords, (std::vector<uint32_t>{1u << 3, 1u << 2}));
    EXPECT_EQ(back.spawns[0].dialog, "Hello <greet>there");
    EXPECT_EQ(back.spawns[1].dialog, "");
    EXPECT_EQ(back.triggers[1].script, "OpenLevel(\"next\")");
    EXPECT_TRUE(back.triggers[1].repeat);
    EXPECT_FLOAT_EQ(back.props[0].z, 3.5f);
}

TEST(MediaFiles, SceneValidationRefusesWhatTheEngineCannotUse)
{
    struct Case {
        const char* name;
        std::function<void(SceneFile&)> breakIt;
        const char* message;
    };
    const Case cases[] = {
        {"concave", [](SceneFile& s) { s.meshes[0].vertices[2] = {0.5f, 0, 0.5f, 0, 0, 0, 0}; }, "not convex"},
        {"bent", [](SceneFile& s) { s.meshes[0].vertices[2].y = 1; }, "not planar"},
        {"too many corners",
         [](SceneFile& s) {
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
        SceneFile scene = FullScene();
        c.breakIt(scene);
        EXPECT_NE(ValidateScene(scene).find(c.message), std::string::npos) << c.name << ": " << ValidateScene(scene);
    }
}

TEST(MediaFiles, DefinitionFilesRoundTrip)
{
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
    std::vector<PropTypeRecord> propsBack;
    std::string error;
    BinaryReader propsIn(props.Data());
    ASSERT_TRUE(ReadProps(propsIn, propsBack, error)) << error;
    ASSERT_EQ(propsBack.size(), 2u);
    EXPECT_EQ(propsBack[0].destroyed, barrel.destroyed);
    EXPECT_TRUE(propsBack[0].explodes);
    EXPECT_FALSE(propsBack[1].hasPicture);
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
    std::vector<ActorTypeRecord> npcsBack;
    BinaryReader npcsIn(npcs.Data());
    ASSERT_TRUE(ReadNpcs(npcsIn, npcsBack, error)) << error;
    EXPECT_EQ(npcsBack[0].sheet, robot.sheet);
    EXPECT_EQ(npcsBack[0].attackSound, "zap.ogg");
    EXPECT_EQ(npcsBack[0].bloodType, 15);
    EXPECT_FALSE(npcsBack[1].hasSheet);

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
    std::vector<CutscenePageRecord> pagesBack;
    BinaryReader cutsceneIn(cutscene.Data());
    ASSERT_TRUE(ReadCutscene(cutsceneIn, pagesBack, error)) << error;
    EXPECT_EQ(pagesBack[0].text, pages[0].text);
    EXPECT_EQ(pagesBack[0].picture, pages[0].picture);
    EXPECT_FALSE(pagesBack[1].hasPicture);
    EXPECT_EQ(pagesBack[1].time, 0.0f);
}

namespace {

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

TEST(MediaFiles, WeaponsRoundTripAndEmbeddedPicturesMayBeAbsent)
{
    const WeaponsFile file = SmallArsenal();
    EXPECT_EQ(ValidateWeapons(file), "");
    BinaryWriter out;
    WriteWeapons(out, file);
    WeaponsFile back;
    std::string error;
    BinaryReader in(out.Data());
    ASSERT_TRUE(ReadWeapons(in, back, error)) << error;
    EXPECT_EQ(back.weapons[0].recoverFrames.size(), 2u);
    EXPECT_EQ(back.weapons[0].recoverFrames[1], file.weapons[0].recoverFrames[1]);
    EXPECT_TRUE(back.projectiles[0].hasParticle);
    EXPECT_FALSE(back.projectiles[0].hasTrail);
    EXPECT_EQ(back.explosions.size(), 16u);
    EXPECT_FALSE(back.explosions[15].hasFirst);
    EXPECT_EQ(back.defaults, file.defaults);

    BinaryWriter absent;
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
        WeaponsFile file = SmallArsenal();
        c.breakIt(file);
        EXPECT_NE(ValidateWeapons(file).find(c.message), std::string::npos) << c.name << ": " << ValidateWeapons(file);
    }
}
