/*
 * Checks the renderer table: names match only exactly and case-sensitively, unknown names give -1,
 * and an index past the table resolves to the software row, both for names and when creating a
 * device.
 */
#include "engine/Window_null.h"
#include "renderers/RendererTable.h"
#include "renderers/software/Graphics_pgl.h"

#include <gtest/gtest.h>

#include <memory>

using namespace braxGame;

TEST(RendererTable, NamesAreFoundExactly)
{
    EXPECT_EQ(FindRenderer("software"), 0);
    EXPECT_EQ(FindRenderer("opengl3.0"), 1);
    EXPECT_EQ(FindRenderer("direct3d11"), 2);
    EXPECT_EQ(FindRenderer("Direct3D11"), -1);
    EXPECT_EQ(FindRenderer("software "), -1);
    EXPECT_EQ(FindRenderer(""), -1);
    // Index 5 is out of range and falls back to the software name.
    EXPECT_EQ(GetRendererName(5), "software");
    EXPECT_EQ(GetRendererName(2), "direct3d11");
    EXPECT_EQ(GetDefaultRenderer(), 2);
    EXPECT_EQ(rendererTable[1].windowFlag, 1);
}

TEST(RendererTable, SoftwareRowAndOutOfRangeIndicesMakeTheSoftwareDevice)
{
    Window_null window(32, 24, false, 0);
    for (unsigned index : {0u, 3u, 100u}) {
        std::unique_ptr<Graphics> graphics(CreateRenderer(&window, index));
        EXPECT_NE(dynamic_cast<Graphics_pgl*>(graphics.get()), nullptr) << index;
    }
}
