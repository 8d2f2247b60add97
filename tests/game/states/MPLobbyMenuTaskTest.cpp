/*
 * Tests drive MPLobbyMenuTask through a fixture that puts a stub network into the shared menu
 * context, initialises the task on construction and shuts it down on destruction. Tap presses a
 * key, runs HandleInput and one Update, releases the key and runs HandleInput again, repeated as
 * often as asked. AnsweringNetwork counts Host and Join calls and returns a fixed answer. Each
 * test can then check which of the two the menu chose and what it did on success or on refusal.
 */
#include "engine/Network.h"
#include "game/states/MPLobbyMenuTask.h"
#include "tests/support/MenuFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>

using namespace braxGame;

namespace {

// A network that answers hosting and joining as told.
class AnsweringNetwork : public Network_null {
public:
    explicit AnsweringNetwork(bool accept) : accept(accept) {}
    // The comma operator bumps the counter first and then yields accept, so each call is counted
    // whether it succeeds or not.
    bool Host() override { return ++hosts, accept; }
    bool Join() override { return ++joins, accept; }
    bool accept;
    int hosts = 0, joins = 0;
};

struct LobbyFixture : MenuFixture {
    explicit LobbyFixture(int width = 640, int height = 480) : MenuFixture(width, height)
    {
        // The network is placed in the context before Init, so the task has it from the start.
        context.network = &network;
        task.Init(&context);
    }
    ~LobbyFixture() { task.Shutdown(); }
    void Tap(int key, int times = 1)
    {
        for (int i = 0; i < times; ++i) {
            Press(key);
            task.HandleInput(0.016f, Poll());
            task.Update(0.016f);
            Release(key);
            task.HandleInput(0.016f, Poll());
        }
    }
    AnsweringNetwork network{false};
    MPLobbyMenuTask task;
};

std::string Num(float value)
{
    std::ostringstream out;
    out << value;
    return out.str();
}

} // namespace

TEST(LobbyMenu, UsesUnitsTwiceTheOtherMenusAndDriftsItsBackground)
{
    struct Case {
        int width, height;
        const char* space;
        const char* hostCaption;
    } cases[] = {
        {1920, 1080, "Set2D(479, 269)", "DrawText(\">>Host Game!\", 10, 259, (1, 1, 1, 1), 0)"},
        {320, 200, "Set2D(319, 199)", "DrawText(\">>Host Game!\", 10, 189, (1, 1, 1, 1), 0)"}, // no scale 0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.space);
        // For 1920 by 1080 the menu space is 479 by 269, a quarter of the window less one. For 320
        // by 200 it is the full window less one.
        LobbyFixture f(c.width, c.height);
        ASSERT_FALSE(f.graphics.Calls().empty());
        EXPECT_EQ(f.graphics.Calls().front(), c.space);
        f.task.Update(4.0f); // a full texture width
        f.graphics.ClearCalls();
        f.task.Draw();
        const auto& calls = f.graphics.Calls();
        ASSERT_GE(calls.size(), 2u);
        // c.space + 6 skips the Set2D( prefix, and substr then drops the closing parenthesis,
        // leaving the width and height for the expected background rectangle.
        const std::string right = c.space + 6; // "479, 269)"
        // After four seconds of drift the background spans the whole menu space, with u from 1 to
        // 2 and v from sin(1) to sin(1) + 1.
        EXPECT_EQ(calls[1], "DrawRect(null, 0, 0, " + right.substr(0, right.size() - 1) + ", 1, 2, " +
                                Num(std::sin(1.0f)) + ", " + Num(std::sin(1.0f) + 1.0f) + ")");
        EXPECT_NE(std::find(calls.begin(), calls.end(), c.hostCaption), calls.end());
    }
}

TEST(LobbyMenu, HostAndJoinStartANewGameAndEnterItOnlyWhenTheNetworkAccepts)
{
    struct Case {
        int downs;
        bool accept;
    } cases[] = {{0, false}, {1, false}, {0, true}, {1, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.downs ? "join" : "host") + (c.accept ? ", accepted" : ", refused"));
        LobbyFixture f;
        f.network.accept = c.accept;
        // The progress is first set to a later scene with newGame false, so the checks can see
        // that both entries reset it.
        f.context.progress.sceneFile = "Media\\zindrel_3.braxScene";
        f.context.progress.newGame = false;
        f.Tap(KEY_DOWN, c.downs);
        f.Tap(KEY_ENTER);
        EXPECT_EQ(f.network.hosts, c.downs == 0 ? 1 : 0);
        EXPECT_EQ(f.network.joins, c.downs == 1 ? 1 : 0);
        EXPECT_TRUE(f.context.progress.newGame); // reset also when refused
        EXPECT_EQ(f.context.progress.sceneFile, "Media\\zindrel_0.braxScene");
        EXPECT_EQ(f.Tasks()->pending != 0, c.accept);
        EXPECT_EQ(f.Tasks()->requestedId, c.accept ? TASK_INGAME : TASK_NONE);
    }
}

TEST(LobbyMenu, BackReturnsToTheMainMenuWithoutTouchingTheGame)
{
    LobbyFixture f;
    f.context.progress.newGame = false;
    f.Tap(KEY_UP); // wraps to BACK!
    f.Tap(KEY_ENTER);
    EXPECT_TRUE(f.Tasks()->pending);
    EXPECT_EQ(f.Tasks()->requestedId, TASK_MAINMENU);
    EXPECT_FALSE(f.context.progress.newGame);
    // Going back calls neither Host nor Join and leaves newGame as it was.
    EXPECT_EQ(f.network.hosts + f.network.joins, 0);
}
