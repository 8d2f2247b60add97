#pragma once
#include "tools/content/Painter.h"
#include "tools/content/SourceFile.h"
#include "tools/media/MediaFiles.h"

#include <map>
#include <set>
#include <string>

namespace braxGame {

// The props, actors and weapons of the game, read from content/props.txt, actors.txt and
// weapons.txt. Entries refer to each other, to pictures and to sounds by name; the names become
// indices (by file order) and sound file names ("shot" -> "shot.ogg") here.
struct Definitions {
    std::vector<PropTypeRecord> props;
    std::vector<ActorTypeRecord> actors;
    WeaponsFile weapons;
    std::map<std::string, int> propIds, actorIndices, weaponIndices, projectileIndices, explosionIndices;
};

bool ReadWeaponDefinitions(const std::vector<SourceEntry>& entries, PictureLibrary& pictures,
                           const std::set<std::string>& sounds, Definitions& out, ContentError& error);
bool ReadPropDefinitions(const std::vector<SourceEntry>& entries, PictureLibrary& pictures, Definitions& out,
                         ContentError& error);
bool ReadActorDefinitions(const std::vector<SourceEntry>& entries, PictureLibrary& pictures,
                          const std::set<std::string>& sounds, Definitions& out, ContentError& error);

// Props stand on the floor: scenes place them this high above it, where the player's reach for
// pick-ups is centred, and the props file's offset puts their picture back onto the floor.
const float propStandHeight = 0.75f;

} // namespace braxGame
