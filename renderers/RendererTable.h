#pragma once
#include <string>

namespace braxGame {

class Graphics;
class Window;

typedef Graphics* (*GraphicsFactory)(Window* window);

struct RendererEntry {
    const char* name;
    int windowFlag;
    GraphicsFactory factory; // null where this build has no such backend
    unsigned char isDefault;
};

const int RENDERER_COUNT = 3;
extern const RendererEntry rendererTable[RENDERER_COUNT];

std::string GetRendererName(unsigned index);
// Index of the row with exactly this name, -1 when none has it.
int FindRenderer(const std::string& name);
// The first row marked default, row 0 when none is.
int GetDefaultRenderer();
// The row's device; a row whose backend this build lacks creates the default row's device. Null
// when the device could not be made (logged by the backend) or this build has neither backend.
Graphics* CreateRenderer(Window* window, unsigned index);
// Whether CreateRenderer has a backend for the row in this build (its own or the default row's):
// then a null device is a failure, not a build without devices.
bool HasRenderer(unsigned index);

} // namespace braxGame
