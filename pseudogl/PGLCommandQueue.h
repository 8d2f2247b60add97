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
    PGLRenderState state;
    alignas(64) std::atomic<int> nextChunk{0}; // the first chunk nobody has claimed
    // Chunks whose set-ups are not published yet. A pipeline that lost its CPU while setting one
    // up may still write it, and read this command, after every slot has run it.
    std::atomic<int> unfinishedChunks{0};
};

// The calls that the caller's thread recorded and not every pipeline has run yet, in order.
// The rows are dealt to slots, a few per pipeline. Each slot runs every command for its rows in
// order, at its own pace, so no draw waits for the slowest slot; the caller waits only when the
// ring is full or when it needs the finished picture. A slot is run by one thread at a time,
// which holds it: its home pipeline, or any pipeline (or the waiting caller) that finds it behind
// and not held, so that a pipeline without a CPU does not hold up the other slots. The one it
// holds waits for it; the smaller the slots, the less that is.
class PGLCommandQueue {
public:
    static constexpr int Capacity = 256;
    static constexpr int MaxSlots = 32;

    // slotCount: 1 to MaxSlots.
    explicit PGLCommandQueue(int slotCount);

    // Caller: the slot of the next command, once every pipeline has run the command it held.
    PGLCommand& Next();
    // Caller: the command filled in through Next() goes to the pipelines.
    void Publish();
    // Caller: returns when every pipeline has run every command recorded so far.
    void Finish();
    bool Finished() const { return OldestUnfinished() == recorded.load(std::memory_order_relaxed); }
    // The command every pipeline has not yet run, oldest first; Recorded() when there is none.
    uint64_t OldestUnfinished() const;
    uint64_t Recorded() const { return recorded.load(std::memory_order_acquire); }
    // Caller: returns when every slot has run the commands before sequence.
    void WaitUntilRun(uint64_t sequence);

    PGLCommand& At(uint64_t sequence) { return slots[sequence % Capacity]; }

    int SlotCount() const { return slotCount; }
    // The commands the slot has run.
    uint64_t RanOf(int slot) const { return progress[slot].ran.load(std::memory_order_acquire); }
    // Whether the slot has commands to run and nobody holds it. Sequentially consistent with
    // Release and Publish: a holder that lets go as a command comes sees it, or whoever
    // recorded it sees the slot free.
    bool IsFree(int slot) const { return RanOf(slot) < recorded.load() && !progress[slot].held.load(); }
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

    // Pipeline: waits until a slot is free or running turns false; false then.
    bool WaitForWork(const std::atomic<bool>& running);
    // Wakes the pipelines, to stop.
    void WakeAll() { posted.Notify(); }

private:
    struct alignas(64) Progress {
        std::atomic<uint64_t> ran{0};
        std::atomic<bool> held{false};
    };
    bool _AnyFree() const;

    std::unique_ptr<PGLCommand[]> slots;
    int slotCount;
    alignas(64) std::atomic<uint64_t> recorded{0};
    std::atomic<uint64_t> awaited{UINT64_MAX}; // the progress the caller waits for
    Progress progress[MaxSlots];
    braxGame::WakeSignal posted;   // a command is recorded, or the pipelines stop
    braxGame::WakeSignal finished; // a pipeline ran a command
};
