#include "game/world/ScriptWatch.h"
#include "tests/support/ScratchDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

using namespace braxGame;

TEST(ScriptWatchTest, ARunPastThePatienceIsNamedOnceWhileItRuns)
{
    ScratchDir dir;
    ScriptWatch watch(std::chrono::milliseconds(50), std::chrono::minutes(1));
    const std::string name = "slow";
    std::atomic<bool> overtime{false};
    watch.Begin(name, overtime);
    const std::string line = "Windows Time! script of trigger \"slow\" is still running after 0.05 seconds\r\n";
    // Generous, for a loaded machine: the line comes after about 50 milliseconds.
    for (int wait = 0; wait < 1000 && dir.Read("Log.txt").empty(); ++wait)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(dir.Read("Log.txt"), line);
    EXPECT_TRUE(overtime.load());
    watch.End();
}

TEST(ScriptWatchTest, RunsThatEndInTimeAreNotNamed)
{
    ScratchDir dir;
    ScriptWatch watch(std::chrono::milliseconds(50), std::chrono::minutes(1));
    const std::string name = "quick";
    std::atomic<bool> overtime{false};
    for (int run = 0; run < 20; ++run) {
        watch.Begin(name, overtime);
        watch.End();
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(dir.Read("Log.txt"), "");
    EXPECT_FALSE(overtime.load());
}

TEST(ScriptWatchTest, EachRunIsMeasuredAlone)
{
    ScratchDir dir;
    // The short grace has the watch look every 10 milliseconds, so it counts most of each run.
    ScriptWatch watch(std::chrono::milliseconds(400), std::chrono::milliseconds(40));
    const std::string name = "often";
    std::atomic<bool> overtime{false};
    // Each run sleeps a twentieth of the patience; together they hold it five times over. Were their
    // times added up, one would be named within the first forty or so: no run begins after that, so
    // the grace never runs out and the watch does not end the test program.
    for (int run = 0; run < 100 && !overtime.load(); ++run) {
        watch.Begin(name, overtime);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        watch.End();
    }
    EXPECT_EQ(dir.Read("Log.txt"), "");
    EXPECT_FALSE(overtime.load());
}
