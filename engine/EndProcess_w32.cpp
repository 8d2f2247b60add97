#include "engine/EndProcess.h"

#include <windows.h>

#include <cstdlib>

namespace braxGame {

void EndProcess(int exitCode)
{
    // ExitProcess would call every DLL's detach routine, under the loader lock that the held
    // thread may own: TerminateProcess ends the process without them.
    TerminateProcess(GetCurrentProcess(), static_cast<UINT>(exitCode));
    std::_Exit(exitCode); // not reached: the call ends its own process
}

} // namespace braxGame
