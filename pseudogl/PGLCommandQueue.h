#pragma once
#include "engine/WakeSignal.h"
#include "pseudogl/PseudoGL.h"

#include <atomic>
#include <cstdint>
#include <memory>

// One call recorded for the pipelines: a draw with the render state it was made with, or a clear.
struct PGLCommand {
    enum Type : int { DRAW, CLEAR };
    int type = DRAW;
    int kind = 0, start = 0, count = 0; // a draw's primitives, as Draw took them
    bool colour = false, depth = false; // what a clear clears
    uint64_t firstChunk = 0;            // shared set-ups: chunks [firstChunk, firstChunk + chunkCount)
    int chunkCount = 0;
    int primitivesPerChunk = 0;
    // A small draw set up as it was recorded: set-ups [firstSetUp, firstSetUp + setUpCount) of
    // chunk firstChunk, which it shares with the small draws recorded next to it.
    bool setUpAhead = false;
    int firstSetUp = 0, setUpCount = 0;
    PGLRenderState state;
    alignas(64) std::atomic<int> nextChunk{0}; // the first chunk nobody has claimed
    // Chunks whose set-ups are not published yet. A pipeline that lost its CPU while setting one
    // up may still write it, and read this command, after every slot has run it.
    std::atomic<int> unfinishedChunks{0};
};

// The calls that the caller's thread recorded and not every pipeline has run yet, in order.
// The rows are dealt to slots, a few per pipeline. Each command goes to the slots whose rows it
// reaches (a small draw set up as it is recorded reaches one or two; a clear or a larger draw all
// of them), and each slot runs its commands in order, at its own pace, passing over the others,
// so no draw waits for the slowest slot and a draw costs the slots it does not reach nothing.
// The caller hands commands over in batches and waits only when the ring is full or when it
// needs the finished picture. A slot is run by one thread at a time, which holds it: its home
// pipeline, or any pipeline (or the waiting caller) that finds it behind and not held, so that a
// pipeline without a CPU does not hold up the other slots. The one it holds waits for it; the
// smaller the slots, the less that is.
class PGLCommandQueue {
public:
    static constexpr int Capacity = 1024;
    static constexpr int MaxSlots = 32;
    // Small draws recorded before they are handed over together: a hand-over that wakes a
    // pipeline costs a system call, several small draws' worth, and a batch is still only tens of
    // microseconds of the caller's time.
    static constexpr int Batch = 64;

    // slotCount: 1 to MaxSlots.
    explicit PGLCommandQueue(int slotCount);

    // Every slot, as a reach.
    uint32_t AllSlots() const { return slotCount == 32 ? ~0u : (1u << slotCount) - 1; }
    // Caller: the slot of the next command. Its entry must be free: every slot has run the
    // command Capacity places before it (OldestUnfinished).
    PGLCommand& Next();
    // Caller: the command filled in through Next() goes to the slots of reach (bit k: slot k),
    // handed over with its batch, or at once with those before it when now is true (work worth
    // starting at once).
    void Publish(uint32_t reach, bool now);
    // Caller: hands the commands recorded so far to the pipelines and wakes one of them, which
    // wakes the next if there is more to do; or, for a command with work for every slot (a clear,
    // a large draw), all of them at once rather than one after another.
    void HandOver(bool wakeAll = false);
    // Caller: returns when every pipeline has run every command recorded so far.
    void Finish();
    bool Finished() { return OldestUnfinished() == recorded; }
    // Caller: the oldest command some slot may still have to run; Recorded() when there is none.
    uint64_t OldestUnfinished();
    // Caller: whether every slot has run the commands before sequence that reach it; looks at
    // the slots only when what it knew does not tell.
    bool IsRun(uint64_t sequence) { return sequence <= knownRun || sequence <= OldestUnfinished(); }
    // Caller: commands recorded so far, handed over or not.
    uint64_t Recorded() const { return recorded; }
    // Caller: hands over and returns when every slot has run the commands before sequence.
    void WaitUntilRun(uint64_t sequence);

    PGLCommand& At(uint64_t sequence) { return slots[sequence % Capacity]; }
    // Commands handed over to the pipelines.
    uint64_t HandedOver() const { return handedOver.load(std::memory_order_acquire); }
    // Whether the handed-over command goes to the slot: false also for a command whose entry
    // was reused, which then went to other slots only (a slot runs its own before the reuse).
    bool Reaches(uint64_t sequence, int slot) const
    {
        const uint64_t entry = reach[sequence % Capacity].load(std::memory_order_relaxed);
        return static_cast<uint32_t>(entry >> 32) == static_cast<uint32_t>(sequence) && (entry >> slot & 1u);
    }

    int SlotCount() const { return slotCount; }
    // The commands the slot has run or passed over.
    uint64_t RanOf(int slot) const { return progress[slot].ran.load(std::memory_order_acquire); }
    // Whether the slot has commands to run and nobody holds it. Sequentially consistent with
    // Release and HandOver's fence: a holder that lets go as a command comes sees it, or whoever
    // looks after the hand-over sees the slot free.
    bool IsFree(int slot) const { return RanOf(slot) < progress[slot].due.load() && !progress[slot].held.load(); }
    // Holds the slot for this thread: false when another thread holds it. What the slot's last
    // holder drew is visible to the new one.
    bool TryHold(int slot)
    {
        return !progress[slot].held.load(std::memory_order_relaxed) &&
               !progress[slot].held.exchange(true, std::memory_order_acquire);
    }
    void Release(int slot) { progress[slot].held.store(false); }
    // The holder of the slot has run the commands before sequence.
    void Ran(int slot, uint64_t sequence);

    // Pipeline: waits until a slot is free or running turns false; false then. A pipeline that
    // finds more than one slot free wakes another.
    bool WaitForWork(const std::atomic<bool>& running);
    // Wakes a pipeline for a slot left free with work.
    void WakeOne() { posted.NotifyOne(); }
    // Wakes the pipelines, to stop.
    void WakeAll() { posted.Notify(); }

private:
    struct alignas(64) Progress {
        std::atomic<uint64_t> ran{0};
        std::atomic<uint64_t> due{0}; // one past the last handed-over command that reaches the slot
        std::atomic<uint64_t> dueBefore{0}; // one past the one before it
        std::atomic<bool> held{false};
    };
    // Free slots counted up to enough.
    int _FreeSlots(int enough) const;

    std::unique_ptr<PGLCommand[]> slots;
    // Per entry: the low 32 bits of its command's sequence, then the reach.
    std::unique_ptr<std::atomic<uint64_t>[]> reach;
    int slotCount;
    // The caller's own: commands recorded; per slot one past the last one that reaches it and
    // one past the one before; and the commands every slot is known to have run. On lines of
    // their own: the caller writes them at every command, and a line the pipelines read with them
    // would be taken from the caller's cache at every read.
    alignas(64) uint64_t recorded = 0;
    uint64_t reachedUntil[MaxSlots] = {};
    uint64_t reachedBefore[MaxSlots] = {};
    uint64_t knownRun = 0;
    uint32_t unhanded = 0; // slots reached by commands not handed over yet
    alignas(64) std::atomic<uint64_t> handedOver{0};
    std::atomic<uint64_t> awaited{UINT64_MAX}; // the progress the caller waits for
    Progress progress[MaxSlots];
    braxGame::WakeSignal posted;   // commands are handed over, or the pipelines stop
    braxGame::WakeSignal finished; // a pipeline ran a command
};
