#include "engine/KeyCodes.h"
#include "game/world/Scene.h"
#include "tests/support/InGameFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <string>
#include <vector>

using namespace braxGame;

namespace {

struct InGameFrame : InGame {
    void Show(const std::string& text)
    {
        task->GetScene()->GetScriptManager().PushCommand("DisplayMessage", text);
        Frame();
    }
    // Frames until the oldest message goes, counting the one that removes it.
    int FramesUntilOneGoes()
    {
        const size_t before = task->Messages().size();
        for (int frame = 1; frame <= 200; ++frame) {
            Frame();
            if (task->Messages().size() < before)
                return frame;
        }
        return 0;
    }
    bool Drawn(const std::string& part)
    {
        const auto& calls = graphics.Calls();
        return std::any_of(calls.begin(), calls.end(),
                           [&](const std::string& line) { return line.find(part) != std::string::npos; });
    }
};

TEST_F(InGameFrame, AMessageRepeatedRightAwayIsQueuedOnce)
{
    Start();
    ASSERT_EQ(std::deque<std::string>{"Game saved!"}, task->Messages());
    for (const char* text : {"A", "A", "B", "A", "A"})
        Show(text);
    EXPECT_EQ((std::deque<std::string>{"Game saved!", "A", "B", "A"}), task->Messages());
}

TEST_F(InGameFrame, MessagesLeaveOneByOneThreeSecondsApart)
{
    Start();
    Show("A");
    Show("B");
    // Every append restarts the three seconds; a message goes one frame after the timer fell
    // below 0, and the next one three seconds after that.
    for (const char* gone : {"Game saved!", "A", "B"}) {
        const int frames = FramesUntilOneGoes();
        EXPECT_GE(frames, 90) << gone;
        EXPECT_LE(frames, 92) << gone;
    }
    EXPECT_TRUE(task->Messages().empty());

    // Paused, the timer stands still.
    Show("C");
    Tap(KEY_ESCAPE);
    ASSERT_TRUE(task->MenuShown());
    for (int i = 0; i < 150; ++i)
        Frame();
    EXPECT_EQ(1u, task->Messages().size());
}

TEST_F(InGameFrame, TheDeadLieOnTheFloorLookingUp)
{
    Start();
    Settle();
    Scene* scene = task->GetScene();
    const braxVector alive = task->Position();
    EXPECT_NEAR(alive.y + 0.25f, scene->cameraPosition.y, 1e-5f); // the eye a quarter above the centre
    EXPECT_NEAR(0, scene->cameraUp.x, 1e-5f);
    EXPECT_TRUE(Drawn(", 316, 236, 7, 7, 0, 1, 0, 1)")); // the crosshair

    Player()->health = 0;
    graphics.ClearCalls();
    Frame();
    ASSERT_TRUE(task->IsDead());
    const braxVector fallen = task->Position();
    // The eye a quarter of the half height below the centre, pitched up by pi / 10, rolled on
    // its side: the up vector tilted by a full unit towards the left (-x when looking along +z).
    EXPECT_NEAR(fallen.y - 0.25f, scene->cameraPosition.y, 1e-5f);
    EXPECT_NEAR(std::sin(0.31415927f), scene->cameraDirection.y, 1e-5f);
    EXPECT_NEAR(-1, scene->cameraUp.x, 1e-5f);
    EXPECT_NEAR(1, scene->cameraUp.y, 1e-5f);
    EXPECT_FALSE(Drawn(", 316, 236, 7, 7, 0, 1, 0, 1)")); // no crosshair
    EXPECT_TRUE(Drawn("Continue"));
}

} // namespace
