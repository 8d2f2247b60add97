#include "game/world/DialogText.h"

#include <gtest/gtest.h>

using namespace braxGame;

namespace {

TEST(DialogText, WrapsAtTheLastSpaceOnceNineteenVisibleCharactersArePassed)
{
    const struct {
        const char* text;
        const char* wrapped;
    } cases[] = {
        {"short line", "short line"},
        {"nineteen characters", "nineteen characters"},             // exactly 19: no break
        {"the quick brown fox jumps over", "the quick brown fox\njumps over"},
        {"<open>the quick brown fox jumps", "<open>the quick brown fox\njumps"}, // events take no room
        {"aaaaaaaaaaaaaaaaaaaaaaaa bb", "aaaaaaaaaaaaaaaaaaaaaaaa\nbb"},      // no space yet: broken later
        {"line one\r\nline two\n\rthree", "line one\nline two\nthree"},
        {"one two three four five six seven eight nine ten eleven",
         "one two three four\nfive six seven\neight nine ten\neleven"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.wrapped, WrapDialogText(c.text)) << c.text;
}

TEST(DialogText, PagesOfThreeLinesWithTheirEvents)
{
    const DialogPages seven = CutDialogPages("1\n2<a>\n3\n4\n5<b><c>\n6\n7");
    EXPECT_EQ((std::vector<std::string>{"1\n2\n3", "4\n5\n6", "7"}), seven.pages);
    EXPECT_EQ((std::vector<std::string>{"a", "b,c", ""}), seven.events);

    // The sixth break ends the text: two pages, and the events of the empty rest all the same.
    const DialogPages six = CutDialogPages("1\n2\n3\n4\n5\n6\n");
    EXPECT_EQ(2u, six.pages.size());
    EXPECT_EQ(3u, six.events.size());

    const DialogPages none = CutDialogPages("");
    EXPECT_TRUE(none.pages.empty());
    EXPECT_EQ(1u, none.events.size());
}

} // namespace
