/*
 * Ends the process with _exit, skipping exit handlers and stream flushes.
 */
#include "engine/EndProcess.h"

#include <unistd.h>

namespace braxGame {

void EndProcess(int exitCode)
{
    ::_exit(exitCode);
}

} // namespace braxGame
