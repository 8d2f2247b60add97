/*
 * Checks how PlanInputElements turns an END-terminated vertex layout into input elements. Each
 * accepted element gets a semantic name and index, a component count, and a byte offset of four
 * bytes per float offset. hasColour reports whether an accepted COLOUR element was seen. Elements
 * with no semantic or a refused component count are dropped, with one log warning each.
 * CountLayoutEntries includes the END entry in its count.
 */
#include "renderers/d3d11/InputElementPlan.h"

#include "tests/support/ScratchDir.h"

#include <gtest/gtest.h>

#include <string>

using namespace braxGame;

TEST(InputElementPlan, TextLayoutGivesNamedElementsAtByteOffsets)
{
    const VertexElement layout[] = {{0, POSITION, 3}, {3, TEXCOORD0, 2}, {5, COLOUR, 4}, {9, END, 0}};
    bool hasColour = false;
    const std::vector<InputElementPlan> plan = PlanInputElements(layout, &hasColour);
    ASSERT_EQ(plan.size(), 3u);
    EXPECT_STREQ(plan[0].semanticName, "POSITION");
    EXPECT_STREQ(plan[1].semanticName, "TEX");
    EXPECT_STREQ(plan[2].semanticName, "COLOUR");
    EXPECT_EQ(plan[0].byteOffset, 0);
    // Float offset 3 times four bytes gives 12, and offset 5 gives 20.
    EXPECT_EQ(plan[1].byteOffset, 12);
    EXPECT_EQ(plan[2].byteOffset, 20);
    EXPECT_EQ(plan[0].components, 3);
    EXPECT_EQ(plan[1].components, 2);
    EXPECT_EQ(plan[2].components, 4);
    EXPECT_TRUE(hasColour);
    EXPECT_EQ(CountLayoutEntries(layout), 4);
}

TEST(InputElementPlan, SecondTextureCoordinatesUseIndexOneAndNoColourIsReported)
{
    const VertexElement layout[] = {{0, POSITION, 4}, {4, TEXCOORD0, 2}, {6, TEXCOORD1, 2}, {8, END, 0}};
    bool hasColour = true;
    const std::vector<InputElementPlan> plan = PlanInputElements(layout, &hasColour);
    ASSERT_EQ(plan.size(), 3u);
    EXPECT_EQ(plan[1].semanticIndex, 0);
    EXPECT_STREQ(plan[2].semanticName, "TEX");
    EXPECT_EQ(plan[2].semanticIndex, 1);
    // TEXCOORD1 at float 6 lands at byte 24, sharing the TEX name with semantic index 1.
    EXPECT_EQ(plan[2].byteOffset, 24);
    EXPECT_FALSE(hasColour);
}

TEST(InputElementPlan, EmptyLayoutHasNoElements)
{
    const VertexElement layout[] = {{0, END, 0}};
    bool hasColour = true;
    EXPECT_TRUE(PlanInputElements(layout, &hasColour).empty());
    EXPECT_FALSE(hasColour);
    // The lone END entry still counts as one.
    EXPECT_EQ(CountLayoutEntries(layout), 1);
}

TEST(InputElementPlan, ElementsOutsideTheTableAreSkippedWithAWarning)
{
    // The warnings go to Log.txt in this scratch directory, which is read back below.
    ScratchDir dir;
    const VertexElement layout[] = {
        {0, POSITION, 3}, {3, SPRITESIZE, 1}, {4, SPRITEOFFSET, 2}, {6, 7, 2}, // no semantic for these
        {8, COLOUR, 5}, {13, TEXCOORD0, 0}, {13, TEXCOORD1, -1},             // component counts out of range
        {13, TEXCOORD0, 2}, {15, END, 0}};
    bool hasColour = true;
    const std::vector<InputElementPlan> plan = PlanInputElements(layout, &hasColour);
    ASSERT_EQ(plan.size(), 2u);
    EXPECT_STREQ(plan[0].semanticName, "POSITION");
    EXPECT_STREQ(plan[1].semanticName, "TEX");
    // The surviving TEXCOORD0 keeps its float offset 13, so its byte offset is 13 × 4 = 52.
    EXPECT_EQ(plan[1].byteOffset, 52);
    EXPECT_FALSE(hasColour); // the refused colour element does not count
    const std::string log = dir.Read("Log.txt");
    size_t warnings = 0;
    for (size_t at = 0; (at = log.find("Unsupported vertex element skipped!", at)) != std::string::npos; ++at)
        ++warnings;
    // Six refused elements give six warnings, and the refused COLOUR element is logged with its
    // component count 5.
    EXPECT_EQ(warnings, 6u);
    EXPECT_NE(log.find("Type 1, components 5"), std::string::npos);
}
