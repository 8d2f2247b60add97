#include "engine/Application.h"

#include <windows.h>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    braxGame::Application application;
    // Without a window or a graphics device there is nothing to run (the log says why).
    if (!application.IsStarted())
        return 1;
    application.Run();
    return 0;
}
