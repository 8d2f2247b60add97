#pragma once
#include <map>
#include <string>
#include <vector>

namespace braxGame {

// Whole decoded sound files (16-bit PCM) by file name, shared by every sound of that name.
// An entry that holds bytes never changes; entries go only after the sounds playing them.
typedef std::map<std::string, std::vector<unsigned char>> SoundCache;

} // namespace braxGame
