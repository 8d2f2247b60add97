#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

// What every fuzz program shares. Each runs in a scratch directory of its own (entered before the
// first input) in which "Media" leads to the game's generated Media tree, so that a file under
// test finds the pictures and sounds it names, and the files the game writes (Log.txt, Save\)
// stay in that directory.

// Writes one input under that name (relative to the scratch directory, which is also the working
// directory) and returns the name. Log.txt is emptied first, so that a long run does not fill the
// disk with the readers' complaints.
std::string WriteInput(const uint8_t* data, size_t size, const std::string& name);
