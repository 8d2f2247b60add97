#pragma once
#include <chrono>

// Stops the whole process, every thread of it, for about the given time, as a debugger or a
// suspended machine does; false when it could not. POSIX systems only (signals).
bool PauseTheWholeProcess(std::chrono::milliseconds pause);
