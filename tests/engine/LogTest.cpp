#include "engine/Log.h"
#include "tests/support/ScratchDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

using namespace braxGame;

// One test: the first call of the process empties the file, so the order matters.
TEST(Log, FirstCallEmptiesThenLinesAppendWithCrLfFromAnyThread)
{
    ScratchDir dir;
    dir.Write("Log.txt", "left over from an earlier run\r\n");
    Log("first");
    Log("second");
    EXPECT_EQ(dir.Read("Log.txt"), "Windows Time! first\r\nWindows Time! second\r\n");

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
    EXPECT_EQ(lines, 200u);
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
