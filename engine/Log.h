#pragma once
#include <string>

namespace braxGame {

// Appends "Windows Time! <message>" and CR LF to Log.txt; the first call of a run empties the file.
// Safe to call from any thread.
void Log(const std::string& message);

// Accepts a message and drops it.
void LogSilent(const std::string& message);

std::string GetTimeString();

} // namespace braxGame
