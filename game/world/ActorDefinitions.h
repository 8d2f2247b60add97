#pragma once
#include "game/world/Actor.h"

#include <memory>
#include <string>

namespace braxGame {

class BinaryReader;
class Graphics;
class SoundPlayer;
class Texture;

// What one entry of the actor definitions file gives besides the type template.
struct ActorTypeSheet {
    bool present = false;              // the entry carries a sprite sheet picture
    std::unique_ptr<Texture> picture;  // null without a device
};

// Reads one entry of the actor definitions file into a type template: its fields, its sounds
// (made through the sound player when one is given) and the fixed values every type starts
// with. False, with the reader failed and nothing made, when the entry doesn't fit its bytes.
bool ReadActorType(BinaryReader& in, Graphics* graphics, SoundPlayer* sounds, Actor& type, ActorTypeSheet& sheet);

} // namespace braxGame
