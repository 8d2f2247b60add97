#pragma once

namespace braxGame {

// Ends the process at once with the exit code, from any thread and whatever the others are doing
// (one may be held for good inside a library call): no destructors, no exit handlers, no flush of
// C streams. For a game that can't go on; every file it writes is replaced whole or not at all.
[[noreturn]] void EndProcess(int exitCode);

} // namespace braxGame
