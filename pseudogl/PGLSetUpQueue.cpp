#include "pseudogl/PGLSetUpQueue.h"

PGLSetUpQueue::PGLSetUpQueue() : triangles(new PGLTriangleSetUp[Entries]), primitives(new Primitive[Capacity(2)])
{
}

void PGLSetUpQueue::Begin(int primitiveCount, int trianglesPerPrimitive)
{
    ++round;
    trianglesEach = trianglesPerPrimitive;
    const int capacity = Capacity(trianglesPerPrimitive);
    count = primitiveCount < capacity ? primitiveCount : capacity;
    next.store(0, std::memory_order_relaxed);
}

bool PGLSetUpQueue::Claim(int& first, int& end)
{
    if (next.load(std::memory_order_relaxed) >= count)
        return false;
    first = next.fetch_add(ClaimSize, std::memory_order_relaxed);
    if (first >= count)
        return false;
    end = first + ClaimSize < count ? first + ClaimSize : count;
    return true;
}
