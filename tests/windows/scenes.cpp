// Draws every test picture of the scene table through one renderer-table row in a 640 x 480
// window and checks what the device drew (read back before Present) against the pixels the table
// expects of that row; the end-to-end test runs it once per row.
//
//   scenes.exe RENDERER               runs every scene; one "PASS RENDERER/name" or
//                                     "FAIL RENDERER/name: why" line each, then the log check;
//                                     exit code = number of failures
//   scenes.exe RENDERER --show NAME   draws scene NAME every frame until the window closes (for
//                                     screenshots); prints the pixels the row must show, one
//                                     "expect X Y R G B TOLERANCE" line each, then "ready" after
//                                     the first frame
#include "tests/windows/SceneTable.h" // first: see Graphics_d3d11.h on DrawText

#include "engine/Window.h"
#include "renderers/RendererTable.h"
#include "tests/windows/CheckReport.h"

#include <windows.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

using namespace braxGame;

namespace {

int Show(Window& window, Graphics& graphics, const Scene& scene, const SceneRow& row)
{
    for (const ExpectedPixel& p : ExpectedPixels(scene, row))
        std::printf("expect %d %d %d %d %d %d\n", p.x, p.y, p.colour.r, p.colour.g, p.colour.b, p.tolerance);
    bool announced = false;
    while (window.Update(true)) {
        DrawScene(scene, graphics);
        graphics.Present();
        if (!announced) {
            std::printf("ready\n");
            std::fflush(stdout);
            announced = true;
        }
        Sleep(10);
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    const SceneRow* row = argc >= 2 ? FindSceneRow(argv[1]) : nullptr;
    const bool show = argc == 4 && std::strcmp(argv[2], "--show") == 0;
    const Scene* shown = show ? FindScene(argv[3]) : nullptr;
    if (!row || (argc != 2 && !shown)) {
        std::printf("usage: scenes RENDERER [--show NAME]\n");
        return 2;
    }
    const int index = FindRenderer(row->renderer);
    std::unique_ptr<Window> window(Window::Create(SCENE_WIDTH, SCENE_HEIGHT, false, rendererTable[index].windowFlag));
    window->SetTitle("Zindrel");
    std::unique_ptr<Graphics> graphics(CreateRenderer(window.get(), static_cast<unsigned>(index)));
    if (shown)
        return Show(*window, *graphics, *shown, *row);

    // Each scene answers for the log lines it adds; the rest of the log (starting and ending the
    // device) holds no error or warning.
    std::string unexplained = ReadLog();
    int failures = 0;
    for (const Scene& scene : Scenes()) {
        window->Update(true);
        const size_t before = ReadLog().size();
        DrawScene(scene, *graphics);
        const Frame frame = ReadFrame(*graphics);
        std::string failure = CheckScene(scene, *row, *graphics, frame);
        graphics->Present();
        failure += CheckLogged(scene, *row, ReadLog().substr(before));
        failures += Report(std::string(row->renderer) + "/" + scene.name, failure);
    }
    const size_t before = ReadLog().size();
    graphics.reset();
    unexplained += ReadLog().substr(before);
    std::string trouble;
    for (const std::string& line : TroubleLines(unexplained))
        trouble += line + "; ";
    failures += Report(std::string(row->renderer) + "/log", trouble);
    return failures;
}
