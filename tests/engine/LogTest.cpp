#include "engine/Log.h"
#include "tests/support/ScratchDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

using namespace braxGame;

namespace {

// The checks of the first Log calls of a process; exits with 0 when they hold, else says why and
// exits with 1.
void FirstCallsOfAProcess()
{
    ScratchDir dir;
    dir.Write("Log.txt", "left over from an earlier run\r\n");
    Log("first");
    Log("second");
    const std::string start = dir.Read("Log.txt");
    if (start != "Windows Time! first\r\nWindows Time! second\r\n") {
        std::fprintf(stderr, "after two lines the file holds: [%s]\n", start.c_str());
        std::exit(1);
    }

    std::vector<std::thread> workers;
    for (int t = 0; t < 4; ++t)
        workers.emplace_back([] {
            for (int i = 0; i < 50; ++i)
                Log("worker line");
        });
    for (auto& w : workers)
        w.join();
    const std::string text = dir.Read("Log.txt");
    size_t lines = 0;
    for (size_t at = 0; (at = text.find("Windows Time! worker line\r\n", at)) != std::string::npos; ++at)
        ++lines;
    if (lines != 200) {
        std::fprintf(stderr, "%zu of the 200 worker lines arrived\n", lines);
        std::exit(1);
    }
    std::exit(0);
}

} // namespace

// The first call of a process empties the file, so the check runs in a process of its own: gtest
// starts the test program again for it. In this process other tests may have logged already (a
// run of the whole program in one process).
TEST(Log, FirstCallEmptiesThenLinesAppendWithCrLfFromAnyThread)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(FirstCallsOfAProcess(), ::testing::ExitedWithCode(0), "");
}

TEST(Log, UnopenableFileLosesTheLineQuietly)
{
    ScratchDir dir;
    std::filesystem::create_directory("Log.txt");
    Log("lost");
    std::filesystem::remove("Log.txt");
    Log("kept");
    EXPECT_EQ(dir.Read("Log.txt"), "Windows Time! kept\r\n");
}
