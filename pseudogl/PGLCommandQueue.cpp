#include "pseudogl/PGLCommandQueue.h"

PGLCommandQueue::PGLCommandQueue(int count)
    : slots(new PGLCommand[Capacity]), reach(new std::atomic<uint64_t>[Capacity]), slotCount(count)
{
    // Tags that no sequence below Capacity has.
    for (int i = 0; i < Capacity; ++i)
        reach[i].store(static_cast<uint64_t>(Capacity) << 32, std::memory_order_relaxed);
}

PGLCommand& PGLCommandQueue::Next()
{
    PGLCommand& command = At(recorded);
    command.nextChunk.store(0, std::memory_order_relaxed);
    return command;
}

void PGLCommandQueue::Publish(uint32_t slotsReached, bool now)
{
    reach[recorded % Capacity].store(static_cast<uint64_t>(static_cast<uint32_t>(recorded)) << 32 | slotsReached,
                                     std::memory_order_relaxed);
    ++recorded;
    for (uint32_t bits = slotsReached; bits; bits &= bits - 1) {
        const int slot = __builtin_ctz(bits);
        reachedBefore[slot] = reachedUntil[slot];
        reachedUntil[slot] = recorded;
    }
    unhanded |= slotsReached;
    if (now)
        HandOver(slotsReached == AllSlots());
    else if (recorded - handedOver.load(std::memory_order_relaxed) >= Batch)
        HandOver();
}

void PGLCommandQueue::HandOver(bool wakeAll)
{
    if (handedOver.load(std::memory_order_relaxed) == recorded)
        return;
    // The commands first: a slot that sees its new due finds them.
    handedOver.store(recorded, std::memory_order_release);
    for (uint32_t bits = unhanded; bits; bits &= bits - 1) {
        const int slot = __builtin_ctz(bits);
        progress[slot].dueBefore.store(reachedBefore[slot], std::memory_order_relaxed);
        progress[slot].due.store(reachedUntil[slot], std::memory_order_release);
    }
    unhanded = 0;
    // One fence for every due: a holder that let its slot go and did not see the new due has let
    // go before it, for whoever looks next. Each due stored sequentially consistent would wait
    // for the line, which idle pipelines keep reading, before the next one could start.
    std::atomic_thread_fence(std::memory_order_seq_cst);
    if (wakeAll && slotCount > 1)
        posted.Notify();
    else
        posted.NotifyOne();
}

uint64_t PGLCommandQueue::OldestUnfinished()
{
    uint64_t oldest = recorded;
    for (int i = 0; i < slotCount; ++i) {
        const uint64_t ran = progress[i].ran.load(); // ordered with Ran's read of awaited
        // A slot passes over the commands that do not reach it only when it runs again.
        if (ran >= reachedUntil[i])
            continue;
        const uint64_t done = ran >= reachedBefore[i] ? reachedUntil[i] - 1 : ran;
        if (done < oldest)
            oldest = done;
    }
    if (oldest > knownRun)
        knownRun = oldest;
    return knownRun;
}

void PGLCommandQueue::WaitUntilRun(uint64_t sequence)
{
    HandOver();
    // Pipelines wake the caller only once their progress reaches what it waits for.
    awaited.store(sequence);
    finished.Wait([this, sequence] { return OldestUnfinished() >= sequence; });
    awaited.store(UINT64_MAX, std::memory_order_relaxed);
}

void PGLCommandQueue::Finish()
{
    WaitUntilRun(recorded);
}

int PGLCommandQueue::_FreeSlots(int enough) const
{
    int free = 0;
    for (int slot = 0; slot < slotCount && free < enough; ++slot)
        free += IsFree(slot);
    return free;
}

bool PGLCommandQueue::WaitForWork(const std::atomic<bool>& running)
{
    posted.Wait([&] { return _FreeSlots(1) > 0 || !running.load(); });
    // Woken for one slot, or finding several: the next pipeline takes the others.
    if (_FreeSlots(2) > 1)
        posted.NotifyOne();
    return running.load();
}

void PGLCommandQueue::Ran(int slot, uint64_t sequence)
{
    progress[slot].ran.store(sequence);
    // The caller counts a slot as done once it has run what it waits for, all it was given, or
    // all but its last command when that one comes after what it waits for (OldestUnfinished).
    // The dues are the caller's last hand-over, made before it published what it waits for.
    const uint64_t waitedFor = awaited.load();
    if (waitedFor == UINT64_MAX)
        return;
    const uint64_t due = progress[slot].due.load(std::memory_order_relaxed);
    if (sequence >= waitedFor || sequence >= due ||
        (due > waitedFor && sequence >= progress[slot].dueBefore.load(std::memory_order_relaxed)))
        finished.Notify();
}
