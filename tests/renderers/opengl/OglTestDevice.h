#pragma once
#include "engine/Window_null.h"
#include "renderers/opengl/Graphics_ogl.h"
#include "tests/support/FakeGL.h"
#include "tests/support/ScratchDir.h"

#include <memory>
#include <string>

// An OpenGL device on the recording driver, in a scratch directory of its own (for Log.txt).
// Adjust the driver through gl before calling Make().
struct OglTestDevice {
    ScratchDir dir;
    fakegl::State& gl = fakegl::Install();
    braxGame::Window_null window{640, 480, false, 0};
    std::unique_ptr<braxGame::Graphics_ogl> device;

    braxGame::Graphics_ogl& Make(bool current = true)
    {
        device.reset(new braxGame::Graphics_ogl(&window, new fakegl::Context(current)));
        return *device;
    }
    std::string Log() const { return dir.Read("Log.txt"); }
    static int Occurrences(const std::string& text, const std::string& what)
    {
        int n = 0;
        for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
            ++n;
        return n;
    }
};
