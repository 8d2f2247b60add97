// What only the software device does: the renderer table's software row makes it, its frame
// reaches the window through Direct2D in windows larger and smaller than the frame, and without a
// window for Direct2D it still draws and logs the failure once. The picture is the scene table's
// "picture_coloured", checked in the device's frame buffer.
//
//   software_checks.exe               runs every check; one "PASS name" or "FAIL name: why" line
//                                     each, exit code = number of failures
#include "tests/windows/SceneTable.h" // first: see Graphics_d3d11.h on DrawText

#include "engine/Window.h"
#include "engine/Window_null.h"
#include "engine/Window_w32.h"
#include "renderers/RendererTable.h"
#include "renderers/software/Graphics_pgl.h"
#include "tests/windows/CheckReport.h"

#include <windows.h>

#include <cstdio>
#include <memory>
#include <string>

using namespace braxGame;

namespace {

size_t Count(const std::string& text, const std::string& what)
{
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

const Scene& Picture()
{
    return *FindScene("picture_coloured");
}

std::string CheckPicture(Graphics_pgl& g)
{
    return CheckScene(Picture(), *FindSceneRow("software"), g, ReadFrame(g));
}

} // namespace

int main()
{
    int failures = 0;
    std::unique_ptr<Window> window(Window::Create(SCENE_WIDTH, SCENE_HEIGHT, false, 0));
    window->SetTitle("Zindrel");
    {
        std::unique_ptr<Graphics> made(CreateRenderer(window.get(), static_cast<unsigned>(FindRenderer("software"))));
        auto* g = dynamic_cast<Graphics_pgl*>(made.get());
        failures += Report("table_row", g ? "" : "the software row made another device");
        if (g) {
            DrawScene(Picture(), *g);
            failures += Report("picture", CheckPicture(*g));
            g->Present();
            failures += Report("direct2d", Count(ReadLog(), "Direct 2D") == 0 ? "" : "Direct2D logged: " + ReadLog());

            // Client areas larger and smaller than the frame: only what both cover is copied.
            auto* w32 = dynamic_cast<Window_w32*>(window.get());
            const struct {
                const char* name;
                int width, height;
            } sizes[] = {{"larger_window", 900, 700}, {"smaller_window", 320, 200}};
            for (const auto& size : sizes) {
                RECT area = {0, 0, size.width, size.height};
                AdjustWindowRectEx(&area, static_cast<DWORD>(GetWindowLongPtrW(w32->GetHandle(), GWL_STYLE)), FALSE,
                                   0);
                SetWindowPos(w32->GetHandle(), nullptr, 0, 0, area.right - area.left, area.bottom - area.top,
                             SWP_NOMOVE | SWP_NOZORDER);
                for (int frame = 0; frame < 5; ++frame) {
                    window->Update(true);
                    DrawScene(Picture(), *g);
                    g->Present();
                }
                RECT client = {};
                GetClientRect(w32->GetHandle(), &client);
                failures += Report(size.name, client.right == size.width
                                                  ? CheckPicture(*g)
                                                  : "client area is " + std::to_string(client.right) + " wide");
            }
        }
    }
    {
        // No window for Direct2D to draw into: the device still draws, Present shows nothing
        // and the failure is logged once.
        Window_null headless(SCENE_WIDTH, SCENE_HEIGHT, false, 0);
        Graphics_pgl g(&headless);
        for (int frame = 0; frame < 3; ++frame) {
            DrawScene(Picture(), g);
            g.Present();
        }
        std::string failure = CheckPicture(g);
        if (!g.GetFont())
            failure += "no font; ";
        const size_t logged = Count(ReadLog(), "Failed to Create Direct2D Render Target!");
        if (logged != 1)
            failure += "render target failure logged " + std::to_string(logged) + " times; ";
        failures += Report("without_target", failure);
    }
    return failures;
}
