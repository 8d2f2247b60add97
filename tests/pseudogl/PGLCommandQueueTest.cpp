#include "pseudogl/PGLCommandQueue.h"
#include "pseudogl/PGLPipeline.h"
#include "pseudogl/PGLSetUpQueue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>
#include <thread>

namespace {

constexpr uint64_t All = UINT64_MAX;

// The slots each command of a frame reaches, of four slots. Slot 0 is reached by 0, 1, 3, 5, 8
// and 9; slot 1 by 0, 2, 5, 7 and 9; slot 2 by 0, 4, 9 and 10; slot 3 by 0, 6 and 9.
constexpr uint32_t Script[] = {0xF, 0x1, 0x2, 0x1, 0x4, 0x3, 0x8, 0x2, 0x1, 0xF, 0x4};
constexpr uint64_t ScriptLength = sizeof Script / sizeof Script[0];

// Records the script as clears of an empty frame (nothing to write), all handed over.
void _RecordScript(PGLCommandQueue& commands)
{
    for (uint32_t reach : Script) {
        PGLCommand& clear = commands.Next();
        clear.type = PGLCommand::CLEAR;
        clear.colour = clear.depth = false;
        clear.state = PGLRenderState();
        commands.Publish(reach, false);
    }
    commands.HandOver();
}

// Whether, by the slots' own progress, every command before sequence ran on every slot it reaches.
bool _TrulyRun(const PGLCommandQueue& commands, uint64_t sequence)
{
    for (uint64_t s = 0; s < sequence; ++s)
        for (int slot = 0; slot < commands.SlotCount(); ++slot)
            if ((Script[s] >> slot & 1u) && commands.RanOf(slot) <= s)
                return false;
    return true;
}

} // namespace

// The caller's bookkeeping after it ran each slot up to a sequence of its own, as a wait for a
// middle sequence does: it may know less than the slots did, never more. Each case leaves one
// slot just before, at or past its last command but one.
TEST(PGLCommandQueue, BookkeepingNeverCountsACommandASlotHasNotRun)
{
    const uint64_t cases[][4] = {
        {8, All, All, All}, {9, All, All, All}, {All, 8, All, All}, {All, All, 10, All},
        {All, All, All, 7}, {5, 5, 5, 5},       {3, 9, 11, 7},      {0, 0, 0, 0},
    };
    for (const auto& untils : cases) {
        PGLCommandQueue commands(4);
        PGLSetUpQueue setUps;
        PGLPipeline caller;
        caller.SetSlotCount(4);
        caller.SetQueues(&commands, &setUps, false);
        _RecordScript(commands);
        uint64_t waitedFor = All;
        for (int slot = 0; slot < 4; ++slot) {
            caller.RunSlot(slot, untils[slot]);
            waitedFor = untils[slot] < waitedFor ? untils[slot] : waitedFor;
        }
        const std::string name = std::to_string(untils[0]) + " " + std::to_string(untils[1]) + " " +
                                 std::to_string(untils[2]) + " " + std::to_string(untils[3]);
        for (uint64_t sequence = 0; sequence <= ScriptLength; ++sequence)
            EXPECT_TRUE(!commands.IsRun(sequence) || _TrulyRun(commands, sequence)) << name << ": " << sequence;
        EXPECT_TRUE(_TrulyRun(commands, commands.OldestUnfinished())) << name;
        // Every slot ran the commands before the smallest of them: waiting for it returns at once.
        if (waitedFor > ScriptLength)
            waitedFor = ScriptLength;
        ASSERT_TRUE(commands.IsRun(waitedFor)) << name;
        commands.WaitUntilRun(waitedFor);
        EXPECT_EQ(commands.Finished(), _TrulyRun(commands, ScriptLength)) << name;
    }
}

// A caller waits for sequence 2; slot 1 has run everything, slot 0 runs command 0 and is next
// reached by command 2, so it has run all the caller waits for. The holder's progress must wake
// the caller then, not only once it has run command 2 as well. (Waits at most ten seconds for
// what takes microseconds, so that the fault fails rather than hangs.)
TEST(PGLCommandQueue, AWaitingCallerIsWokenWhenTheSlotsNextCommandIsPastWhatItWaitsFor)
{
    PGLCommandQueue commands(2);
    for (uint32_t reach : {0x1u, 0x2u, 0x3u}) {
        commands.Next().type = PGLCommand::CLEAR;
        commands.Publish(reach, false);
    }
    commands.HandOver();
    ASSERT_TRUE(commands.TryHold(1));
    commands.Ran(1, 3);
    commands.Release(1);
    ASSERT_TRUE(commands.TryHold(0));

    std::atomic<bool> woken{false};
    std::thread caller([&] {
        commands.WaitUntilRun(2);
        woken.store(true);
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(50)); // the caller goes to sleep
    commands.Ran(0, 1);
    for (int i = 0; i < 10000 && !woken.load(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_TRUE(woken.load());
    commands.Ran(0, 3);
    commands.Release(0);
    caller.join();
}
