#include "pseudogl/PGLCommandQueue.h"

PGLCommandQueue::PGLCommandQueue(int count) : slots(new PGLCommand[Capacity]), slotCount(count) {}

PGLCommand& PGLCommandQueue::Next()
{
    const uint64_t sequence = recorded.load(std::memory_order_relaxed);
    if (sequence >= Capacity)
        WaitUntilRun(sequence - Capacity + 1);
    PGLCommand& command = At(sequence);
    command.nextChunk.store(0, std::memory_order_relaxed);
    return command;
}

void PGLCommandQueue::Publish()
{
    recorded.fetch_add(1);
    posted.Notify();
}

uint64_t PGLCommandQueue::OldestUnfinished() const
{
    uint64_t oldest = recorded.load(std::memory_order_relaxed);
    for (int i = 0; i < slotCount; ++i) {
        const uint64_t ran = progress[i].ran.load(std::memory_order_acquire);
        if (ran < oldest)
            oldest = ran;
    }
    return oldest;
}

void PGLCommandQueue::WaitUntilRun(uint64_t sequence)
{
    // Pipelines wake the caller only once their progress reaches what it waits for.
    awaited.store(sequence);
    finished.Wait([this, sequence] { return OldestUnfinished() >= sequence; });
    awaited.store(UINT64_MAX, std::memory_order_relaxed);
}

void PGLCommandQueue::Finish()
{
    WaitUntilRun(recorded.load(std::memory_order_relaxed));
}

bool PGLCommandQueue::_AnyFree() const
{
    for (int slot = 0; slot < slotCount; ++slot)
        if (IsFree(slot))
            return true;
    return false;
}

bool PGLCommandQueue::WaitForWork(const std::atomic<bool>& running)
{
    posted.Wait([&] { return _AnyFree() || !running.load(); });
    return running.load();
}

void PGLCommandQueue::Ran(int slot, uint64_t sequence)
{
    progress[slot].ran.store(sequence);
    if (sequence >= awaited.load())
        finished.Notify();
}
