// What only the OpenGL device does with textures: mipmap building rescales a picture to powers of
// two, a new texture holds 0xF5 bytes, and one the driver cannot store locks to null; and nothing
// of it logs an OpenGL error. (Its pictures are the scene table's, run by scenes.exe.)
//
//   opengl_checks.exe                 runs every check; one "PASS name" or "FAIL name: why" line
//                                     each, exit code = number of failures
#include "tests/windows/SceneTable.h" // first: see Graphics_d3d11.h on DrawText

#include "engine/Window.h"
#include "renderers/RendererTable.h"
#include "tests/windows/CheckReport.h"

#include <memory>
#include <sstream>
#include <string>

using namespace braxGame;

namespace {

std::string TextureSizes(Graphics& g)
{
    std::string failures;
    auto expect = [&failures](bool condition, const std::string& what) {
        if (!condition)
            failures += what + "; ";
    };
    // Mipmap building rescales 100 x 60 to 128 x 64: the texture reports that size and its lock
    // block holds all of it.
    std::unique_ptr<Texture> t(g.CreateTexture(TEXTURE_2D, 100, 60, nullptr, false));
    expect(t && t->GetWidth() == 100 && t->GetHeight() == 60, "100 x 60 texture size");
    if (!t)
        return failures;
    unsigned int* block = static_cast<unsigned int*>(t->Lock());
    expect(block && block[0] == 0xF5F5F5F5u, "a new texture holds 0xF5 bytes");
    if (block) {
        for (int i = 0; i < 100 * 60; ++i)
            block[i] = 0xFF112233u;
        t->Unlock(true);
    }
    expect(t->GetWidth() == 128 && t->GetHeight() == 64,
           "mipmapped size " + std::to_string(t->GetWidth()) + " x " + std::to_string(t->GetHeight()));
    block = static_cast<unsigned int*>(t->Lock());
    expect(block && block[0] == 0xFF112233u && block[128 * 64 - 1] == 0xFF112233u, "texels after the rescale");
    t->Unlock(false);

    // A texture the driver cannot store locks to null.
    std::unique_ptr<Texture> huge(g.CreateTexture(TEXTURE_2D, 1 << 16, 1, nullptr, false));
    expect(huge && huge->GetWidth() == 0 && huge->Lock() == nullptr, "an unstorable texture locks to null");
    return failures;
}

// The log's lines that report an error.
std::string LoggedErrors()
{
    std::istringstream log(ReadLog());
    std::string line, errors;
    while (std::getline(log, line))
        if (line.find("Error") != std::string::npos)
            errors += line + "; ";
    return errors;
}

} // namespace

int main()
{
    const int row = FindRenderer("opengl3.0");
    std::unique_ptr<Window> window(Window::Create(SCENE_WIDTH, SCENE_HEIGHT, false, rendererTable[row].windowFlag));
    window->SetTitle("Zindrel");
    std::unique_ptr<Graphics> graphics(CreateRenderer(window.get(), static_cast<unsigned>(row)));
    window->Update(true);
    int failures = Report("texture_sizes", TextureSizes(*graphics));
    graphics.reset();
    failures += Report("log", LoggedErrors());
    return failures;
}
