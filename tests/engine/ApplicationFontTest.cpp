// The start-up hands the font file's atlas to the graphics device.
#include "engine/Application.h"
#include "engine/BinaryWriter.h"
#include "engine/graphics/TextureFile.h"
#include "renderers/software/Graphics_pgl.h"
#include "tests/support/ScratchDir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

using namespace braxGame;

// Runs start-up twice in fresh scratch directories, once with a font file and once without, and
// checks what the software renderer ends up holding.
TEST(ApplicationFont, FontFileReplacesTheBuiltInAtlasAndAMissingOneLeavesNoFont)
{
    for (bool present : {true, false}) {
        SCOPED_TRACE(present);
        ScratchDir dir;
        dir.Write("config.ini", "graphics_renderer_s software\r\nscreen_windowed 1\r\n");
        if (present) {
            // A minimal texture file: the magic, then header values and six zero 16-bit values;
            // one of the header values is the 3 that the width check expects.
            BinaryWriter w;
            w.U32(TEXTURE_FILE_MAGIC);
            w.U32(0);
            w.U32(0);
            w.I32(1);
            w.U32(0xFFFFFFFFu);
            w.I32(3);
            w.I32(2);
            for (int i = 0; i < 6; ++i)
                w.U16(0);
            std::filesystem::create_directory("Media");
            ASSERT_TRUE(w.SaveFile("Media/font.braxTexture"));
        }
        auto app = std::make_unique<Application>();
        // The config picks the software renderer, so the device must be Graphics_pgl; the cast
        // fails for any other.
        auto* graphics = dynamic_cast<Graphics_pgl*>(app->context.graphics);
        ASSERT_NE(graphics, nullptr);
        if (present) {
            ASSERT_NE(graphics->GetFont(), nullptr);
            EXPECT_EQ(graphics->GetFont()->GetWidth(), 3);
        } else {
            EXPECT_EQ(graphics->GetFont(), nullptr);
            // The path is logged with a backslash, although the test wrote it with a forward
            // slash.
            EXPECT_THAT(dir.Read("Log.txt"), ::testing::HasSubstr("Unable to open file: \"Media\\font.braxTexture\""));
        }
        app.reset();
    }
}
