#pragma once
#include "engine/Math.h"

#include <memory>
#include <string>
#include <vector>

namespace braxGame {

class BinaryReader;
class Graphics;
class Texture;

// One prop of a level, placed or spawned, or a prop type read from the props file: a pick-up, an
// obstacle or a destructible object, drawn as a camera-facing picture.
struct SceneObject {
    std::string name;
    int typeId = 0;
    int weaponIndex = 0;
    int amount = 0;
    int explosionIndex = -1;
    braxVector position = braxVector(0, 0, 0, 1);
    braxVector size = braxVector(0, 0, 0, 1);   // (width, height, 0, 1)
    braxVector offset = braxVector(0, 0, 0, 1); // picture and body sit at position - offset
    bool visible = false;
    bool active = false;
    bool alive = true;
    bool destructible = false;
    bool explodes = false;
    bool dying = false;
    bool givesWeapon = false;
    bool givesHealth = false;
    bool pickupArmed = true; // the player was out of reach since the last attempt
    bool solid = false;
    float countdown = -1.0f; // seconds left for a dying prop; runs only from 0 up
    braxVector boxMin = braxVector(0, 0, 0, 1);
    braxVector boxMax = braxVector(0, 0, 0, 1);
    int collisionBody = -1;
    Texture* texture = nullptr;          // the level's prop textures own both
    Texture* destroyedTexture = nullptr;

    // A dying destructible prop counts down to its destruction.
    void Update(float dt);
    // The bounds the visibility rebuild tests: position - offset, grown by half the size.
    void ComputeBox();
    // Takes what a prop type defines (name, size, offset, pictures, what it gives and how it
    // breaks); position and the active, alive and visible flags stay.
    void TakeTypeFrom(const SceneObject& type);
    // Whether it gets a collision body: it stands in the level and blocks or can be destroyed.
    bool NeedsBody() const { return active && alive && (solid || destructible); }
};

// Reads one type record of the props file into a template (defaults otherwise). Embedded pictures
// become textures appended to textures (none without a device). False, with the reader failed,
// when the record doesn't fit its bytes; source names the file for the device's log lines.
bool ReadPropType(BinaryReader& in, Graphics* graphics, std::vector<std::unique_ptr<Texture>>& textures,
                  SceneObject& type, const std::string& source);

} // namespace braxGame
