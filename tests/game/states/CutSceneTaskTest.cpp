/*
 * Tests the cutscene task on a menu fixture with recording graphics, sound and input. CutsceneFile
 * turns page descriptions into a file through the shared level-file writer. CutsceneFixture writes
 * that file under Media, points the context at it and runs Init. Frame calls HandleInput and then
 * Update as the main loop does, while Draw is called separately to inspect drawing. The tests
 * cover text formatting, timed pages that reveal their text with clicks, waiting pages advanced by
 * the use key, bad files that go straight to the next task, and odd pictures and times.
 */
#include "engine/BinaryWriter.h"
#include "game/states/CutSceneTask.h"
#include "tests/support/LevelFiles.h"
#include "tests/support/MenuFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <limits>

using namespace braxGame;

namespace {

struct PageSource {
    float time;
    std::string text;
    std::string sound;
    int pictureWidth = 0, pictureHeight = 0; // 0: no picture
};

std::string CutsceneFile(const std::vector<PageSource>& pages)
{
    std::vector<CutscenePageRecord> records;
    for (const PageSource& page : pages) {
        CutscenePageRecord record;
        record.time = page.time;
        record.text = page.text;
        record.sound = page.sound;
        // A page gets a one-colour picture only when its width is positive. The picture name is
        // set either way.
        record.hasPicture = page.pictureWidth > 0;
        record.pictureName = "picture";
        if (record.hasPicture)
            record.picture = OneColour(0xFF112233u, page.pictureWidth, page.pictureHeight);
        records.push_back(record);
    }
    BinaryWriter w;
    WriteCutscene(w, records);
    return Bytes(w);
}

// Init runs in the constructor and Shutdown in the destructor, so every test sees a task that has
// already started.
struct CutsceneFixture : MenuFixture {
    CutsceneFixture(const std::string& file, int width = 640, int height = 480) : MenuFixture(width, height)
    {
        std::filesystem::create_directory("Media");
        dir.Write("Media/test.braxCutscene", file);
        context.nextCutscene = "Media/test.braxCutscene";
        context.afterCutsceneTask = TASK_MAINMENU;
        task.Init(&context);
    }
    ~CutsceneFixture() { task.Shutdown(); }
    // One frame as the main loop runs it.
    void Frame(float dt)
    {
        task.HandleInput(dt, Poll());
        task.Update(dt);
    }
    // Counts the recorded plays of the reveal click, the sound whose call the tests compare
    // against.
    int Clicks() { return static_cast<int>(std::count(sound.log.begin(), sound.log.end(), "S0.Play2D(0, 1)")); }
    CutSceneTask task;
};

} // namespace

TEST(CutScene, FormatsLineEndsAndWrapsWords)
{
    // CRLF, LF and LFCR each become a single newline.
    EXPECT_EQ(FormatCutsceneText("a\r\nb\n\rc", 50), "a\nb\nc");
    std::string words;
    while (words.size() < 60)
        words += "word ";
    // 60 characters of repeated "word " wrapped at 50: the break must fall at or before column 50
    // and after a whole word, which leaves 'd' just before it.
    const std::string wrapped = FormatCutsceneText(words.substr(0, 60), 50);
    const size_t lineEnd = wrapped.find('\n');
    ASSERT_NE(lineEnd, std::string::npos);
    EXPECT_LE(lineEnd, 50u);
    EXPECT_EQ(wrapped[lineEnd - 1], 'd');
    const std::string longWord(60, 'x');
    // A single word longer than the width is kept unbroken.
    EXPECT_EQ(FormatCutsceneText(longWord, 50), longWord);
}

TEST(CutScene, TimedPagesRevealTheirTextAndGoOn)
{
    // A 2-second page of 40 characters reveals 20 characters a second, which is 2 per frame at 0.1
    // seconds.
    CutsceneFixture f(CutsceneFile({{2.0f, std::string(40, 'a'), "boom.ogg"}, {1.0f, "next", ""}}));
    ASSERT_EQ(f.task.Pages().size(), 2u);
    EXPECT_NE(std::find(f.sound.files.begin(), f.sound.files.end(), "Media\\Sounds\\boom.ogg"), f.sound.files.end());
    EXPECT_EQ(f.sound.Fake(1)->plays, 1); // the first page's sound starts with the task
    f.Press(KEY_E);                       // the use action does nothing on a timed page
    for (int i = 0; i < 10; ++i)
        f.Frame(0.1f);
    EXPECT_EQ(f.Clicks(), 10); // 2 characters a frame: a click every frame
    for (int i = 0; i < 11; ++i)
        f.Frame(0.1f);
    EXPECT_FALSE(f.Tasks()->pending);
    f.Frame(0.1f); // the clock passed 2.0: next page
    f.graphics.ClearCalls();
    f.task.Draw();
    // The next page starts with none of its text revealed.
    EXPECT_NE(std::find(f.graphics.Calls().begin(), f.graphics.Calls().end(),
                        "DrawText(\"\", 20, 65, (1, 1, 1, 1), 0)"),
              f.graphics.Calls().end());
    // Twelve more frames exceed the last page's 1.0 seconds, so the task requests the main menu.
    for (int i = 0; i < 12; ++i)
        f.Frame(0.1f);
    EXPECT_TRUE(f.Tasks()->pending);
    EXPECT_EQ(f.Tasks()->requestedId, TASK_MAINMENU);
}

TEST(CutScene, WaitingPagesTakeTwoPressesAndBlinkTheirIcon)
{
    // A time of 0 makes a page wait for the use key. A 1280 x 720 screen checks wide-screen
    // layout.
    CutsceneFixture f(CutsceneFile({{0.0f, std::string(40, 'b'), ""}}), 1280, 720);
    f.Frame(0.1f);
    f.Press(KEY_E);
    f.Frame(0.1f); // first press: the whole text at once, no more clicks
    f.Release(KEY_E);
    const int clicks = f.Clicks();
    f.Frame(0.1f);
    EXPECT_EQ(f.Clicks(), clicks);
    f.graphics.ClearCalls();
    f.task.Draw();
    const auto& calls = f.graphics.Calls();
    EXPECT_EQ(calls[0], "Set2D(852, 479)");
    // At 640 wide the text sits at x 20. Here the 2D width is 852, so the text moves right by half
    // of the 212 extra width: 20 + 106 = 126.
    EXPECT_NE(std::find(calls.begin(), calls.end(), "DrawText(\"" + std::string(40, 'b') + "\", 126, 65, (1, 1, 1, 1), 0)"),
              calls.end());
    // The waiting icon is drawn in this frame of its blink.
    EXPECT_NE(std::find(calls.begin(), calls.end(), "DrawRect(null, 684, 20, 32, 16, 0, 0.95, 0, 0.5)"), calls.end());
    EXPECT_FALSE(f.Tasks()->pending);
    f.Press(KEY_E);
    f.Frame(0.1f); // second press: the last page ends in this frame
    EXPECT_TRUE(f.Tasks()->pending);
}

TEST(CutScene, BadFilesGoStraightToTheNextTask)
{
    // The huge-count case keeps the first 8 bytes of an empty file and then gives a page count far
    // beyond the bytes that follow. The no-pages case is not expected to log anything.
    const struct { const char* name; std::string bytes; const char* log; } cases[] = {
        {"wrong magic", std::string("\xef\xbe\xad\xde", 4) + CutsceneFile({{1.0f, "x", ""}}).substr(4),
         "Invalid CutScene file: "},
        {"no pages", CutsceneFile({}), nullptr},
        {"truncated", CutsceneFile({{1.0f, "hello", ""}}).substr(0, 20), "Invalid CutScene file: "},
        {"huge count", CutsceneFile({}).substr(0, 8) + std::string("\xff\xff\xff\x7f", 4), "Invalid CutScene file: "},
        {"picture cut short", CutsceneFile({{1.0f, "p", "", 4, 4}}).substr(0, 60), "Invalid CutScene file: "},
    };
    for (const auto& c : cases) {
        CutsceneFixture f(c.bytes);
        EXPECT_TRUE(f.task.Pages().empty()) << c.name;
        // One press and one frame are enough to leave a file that has no pages.
        f.Press(KEY_E);
        f.Frame(0.1f);
        EXPECT_TRUE(f.Tasks()->pending) << c.name;
        EXPECT_EQ(f.Tasks()->requestedId, TASK_MAINMENU) << c.name;
        f.task.Draw();
        if (c.log) {
            EXPECT_NE(f.dir.Read("Log.txt").find(c.log), std::string::npos) << c.name;
        }
        // Only the fixture's black square is still alive, so a refused picture leaves no texture
        // behind.
        EXPECT_EQ(f.graphics.Counts().liveTextures, 1) << c.name; // the black square; no stray pictures
    }
}

TEST(CutScene, EmptyWaitingPagesAndOddPicturesAreSafe)
{
    // A waiting page with no text and a 1000 x 2 picture, then a waiting page with a 1 x 1
    // picture.
    CutsceneFixture f(CutsceneFile({{0.0f, "", "", 1000, 2}, {0.0f, "p", "", 1, 1}}));
    f.Frame(0.1f);
    f.task.Draw(); // 1000-wide picture: scale 1, not 0
    f.Press(KEY_E);
    f.Frame(0.1f); // complete at once: this press already goes on
    f.Frame(0.1f);
    f.graphics.ClearCalls();
    f.task.Draw();
    // A 1 x 1 picture scales by 480 and is centred: w = h = 479, drawn from (320 - 239, 240 - 239).
    EXPECT_NE(std::find(f.graphics.Calls().begin(), f.graphics.Calls().end(),
                        "DrawRect(T2, 81, 1, 478, 478, 0, 1, 0, 1)"),
              f.graphics.Calls().end());
}

// A page timed at the smallest time a float holds: its text is whole at once, without a click,
// and the page goes on in the next frame.
TEST(CutScene, PagesOfAlmostNoTimeShowTheirTextAtOnce)
{
    // The smallest positive float, so each page's time is over after a single frame.
    const float tiny = std::numeric_limits<float>::denorm_min();
    CutsceneFixture f(CutsceneFile({{tiny, "", ""}, {tiny, "abc", ""}, {1.0f, "end", ""}}));
    for (const char* text : {"", "abc"}) {
        f.Frame(0.5f);
        f.graphics.ClearCalls();
        f.task.Draw();
        if (*text) {
            EXPECT_NE(std::find(f.graphics.Calls().begin(), f.graphics.Calls().end(),
                                "DrawText(\"" + std::string(text) + "\", 20, 65, (1, 1, 1, 1), 0)"),
                      f.graphics.Calls().end());
        }
        // The second frame ends the page, so the next pass of the loop sees the following page.
        f.Frame(0.5f); // the page's time is up
    }
    f.graphics.ClearCalls();
    f.task.Draw();
    EXPECT_NE(std::find(f.graphics.Calls().begin(), f.graphics.Calls().end(), "DrawText(\"\", 20, 65, (1, 1, 1, 1), 0)"),
              f.graphics.Calls().end());
    // No page of near-zero time ever played a click.
    EXPECT_EQ(f.Clicks(), 0);
}
