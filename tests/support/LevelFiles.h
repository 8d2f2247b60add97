#pragma once
#include "engine/BinaryWriter.h"
#include "engine/Math.h"
#include "tools/media/MediaFiles.h"

#include <cstdint>
#include <string>
#include <vector>

// Records of the content builder's media writer filled in for test fixtures, and the files it
// writes from them. Fixtures change the fields they care about and keep these defaults for the
// rest.

std::string Bytes(const braxGame::BinaryWriter& w);

// A picture of one colour.
braxGame::Picture OneColour(uint32_t colour, int width = 1, int height = 1);
// The grey 2 x 1 picture of the definition files' fixtures.
braxGame::Picture GreyPicture();

// A texture file of a picture of one colour.
std::string TextureFileBytes(uint32_t colour, int width = 1, int height = 1);

// A level polygon of these corners (texture coordinates 0), as the triangle fan from corner 0;
// flag 1 set, flag 2 clear.
braxGame::SceneMeshRecord Polygon(int material, const std::vector<braxGame::braxVector>& corners);
// The square floor at y = 0 from -half to half on x and z.
braxGame::SceneMeshRecord Floor(float half, int material = 0);
// A material that names its picture without embedding it, and has no second picture.
braxGame::SceneMaterialRecord NamedMaterial(int id, const std::string& texture);
// A material that embeds its picture: one pixel of that colour.
braxGame::SceneMaterialRecord EmbeddedMaterial(int id, const std::string& texture, uint32_t colour);
// A visibility tree node, a leaf when it has no children. Bit (i mod 4) of word i / 4 says the
// node of id i is visible from it. Its ignored byte is not 0, to show that nothing reads it.
braxGame::VisNodeRecord Node(int32_t id, float minX, float maxX, float minZ, float maxZ,
                             const std::vector<uint32_t>& words,
                             const std::vector<braxGame::VisNodeRecord>& children = {});
// A trigger record at (x, y, z): area triggers are kinds 0 and 1, named events 2, every update 3.
braxGame::TriggerRecord TriggerAt(const std::string& name, int kind, braxGame::braxVector position,
                                  const std::string& script = std::string());
// The level file; with extra records (which only other tools write), that many records of
// zeros and the trailer close it.
std::string SceneFileBytes(const braxGame::SceneFile& scene, int extraRecords = 0);

// A prop type 1 wide and 2 high, offset (0, 0.5), explosion 3, weapon 0, health amount 25, no
// flags; its picture a grey 1 x 1 one, no destroyed picture.
braxGame::PropTypeRecord PropType(int typeId = 7, const std::string& name = "Crate");
std::string PropsFileBytes(const std::vector<braxGame::PropTypeRecord>& types);

// An actor type: stored type id 99 (the list position replaces it), 1 wide, 2 high, team 2,
// health 50, projectile 0 with value 5 every second, speed 2, blood -1, pain pauses, no sounds;
// the sheet, when asked for, a white 4 x 4 picture.
braxGame::ActorTypeRecord ActorType(const std::string& name = "Guard", bool sheet = false);
// The actor definitions file of these types, numbered by their position.
std::string NpcFileBytes(const std::vector<braxGame::ActorTypeRecord>& types);

// A weapon: damage 10 every half second, projectile 0, one pellet, spread 0.1, unlimited, frame
// times 0.1 and 0.2, recoil 0.1, not automatic, no sound; idleFrames grey 2 x 1 idle frames, no
// firing or recovering frames.
braxGame::WeaponRecord Weapon(const std::string& name = "Pistol", int slot = 1, int idleFrames = 0);
std::string WeaponsFileBytes(const braxGame::WeaponsFile& file);
