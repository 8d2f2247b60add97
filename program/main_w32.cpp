#include "engine/Application.h"

#include <windows.h>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    braxGame::Application application;
    application.Run();
    return 0;
}
