/*
 * Maps renderer names and indices to backend factories. Indices out of range fall back to row 0,
 * and rows without a backend fall back to the default row's factory.
 */
#include "renderers/RendererTable.h"
#include "renderers/software/Graphics_pgl.h"

#ifdef _WIN32
#include "renderers/d3d11/GraphicsFactory_d3d11.h"
#include "renderers/opengl/GraphicsFactory_ogl.h"
#endif

namespace braxGame {

// Only the last row is marked default, so GetDefaultRenderer gives 2. Outside Windows that row's
// factory and the OpenGL row's are both null, so only the software row can make a device.
const RendererEntry rendererTable[RENDERER_COUNT] = {
    {"software", 0, CreateGraphics_pgl, 0},
#ifdef _WIN32
    {"opengl3.0", 1, CreateGraphics_ogl, 0},
    {"direct3d11", 0, CreateGraphics_d3d11, 1},
#else
    {"opengl3.0", 1, nullptr, 0},
    {"direct3d11", 0, nullptr, 1},
#endif
};

std::string GetRendererName(unsigned index)
{
    return rendererTable[index < RENDERER_COUNT ? index : 0].name;
}

int FindRenderer(const std::string& name)
{
    // The comparison is exact and case-sensitive.
    for (int i = 0; i < RENDERER_COUNT; ++i)
        if (name == rendererTable[i].name)
            return i;
    return -1;
}

int GetDefaultRenderer()
{
    for (int i = 0; i < RENDERER_COUNT; ++i)
        if (rendererTable[i].isDefault == 1)
            return i;
    return 0;
}

namespace {

GraphicsFactory _FactoryFor(unsigned index)
{
    const RendererEntry& row = rendererTable[index < RENDERER_COUNT ? index : 0];
    // When the default row also lacks a factory, the result is null: CreateRenderer returns null
    // and HasRenderer returns false.
    return row.factory ? row.factory : rendererTable[GetDefaultRenderer()].factory;
}

} // namespace

Graphics* CreateRenderer(Window* window, unsigned index)
{
    const GraphicsFactory factory = _FactoryFor(index);
    return factory ? factory(window) : nullptr;
}

bool HasRenderer(unsigned index)
{
    return _FactoryFor(index) != nullptr;
}

} // namespace braxGame
