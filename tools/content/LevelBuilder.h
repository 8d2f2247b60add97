#pragma once
#include "tools/content/Definitions.h"
#include "tools/content/Painter.h"
#include "tools/content/SourceFile.h"
#include "tools/media/MediaFiles.h"

namespace braxGame {

// One level from its readable source (content/levels/NAME.level and the Lua scripts beside it):
//
//   level NAME
//     cell 2                size of a map square in world units
//     height 3              height of the rooms
//     wall PICTURE  floor PICTURE  ceiling PICTURE  light PICTURE   default surfaces
//   map
//     ##########            # wall, . floor, blank: nothing; any other character is floor
//     #S..c..e.#            with what the legend puts there (one that neither the legend nor a
//                           trigger names is warned about)
//   legend c prop crate
//   legend e actor elder dialog elder_hello
//   legend B wall PICTURE                 a wall square of another picture
//   legend o floor PICTURE [open]         a floor square of another picture; open: no ceiling
//   trigger start                         kind 0 entry, 1 area, 2 named event, 3 every update
//     at S  kind 0  size 1  repeat  script start.lua
//   dialog elder_hello                    one page per line; <event> fires that event when
//     "Welcome!"                          the page shows
//     "<gift>Take this."
//
// The map's first row lies at z = 0, its first column at x = 0; things stand in the middle of
// their square. The visibility tree is computed from the map's lines of sight. Sources the game
// takes but shows otherwise than written land in warnings ("FILE:LINE: warning: ...").
bool BuildLevel(const std::string& path, PictureLibrary& pictures, const Definitions& definitions, SceneFile& scene,
                ContentError& error, std::vector<std::string>& warnings);

// A Lua chunk that does not compile, with the line Lua names; empty when it compiles.
std::string CheckLuaScript(const std::string& script, int& line);

} // namespace braxGame
