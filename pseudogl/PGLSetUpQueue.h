#pragma once
#include "pseudogl/PGLRasterizer.h"

#include <atomic>
#include <cstdint>
#include <memory>

// The set-ups of the triangles of one round of a draw, shared by every pipeline: each primitive
// is transformed and set up once, by whichever pipeline claims it first, and every pipeline then
// fills its own rows of all of them in primitive order. No pipeline waits for another one to
// start: a set-up nobody has claimed is taken by the pipeline that needs it.
class PGLSetUpQueue {
public:
    // Set-up triangles one round holds: the caller splits longer draws into rounds.
    static constexpr int Entries = 8192;
    // Primitives one claim takes: fewer trips to the shared counter, short waits on a claim.
    static constexpr int ClaimSize = 32;

    PGLSetUpQueue();

    // Primitives a round holds when each one makes at most trianglesEach (2 or 4) triangles.
    static int Capacity(int trianglesEach) { return Entries / trianglesEach; }
    // Caller's thread, while no pipeline works: the next round holds primitiveCount primitives
    // (at most a round's capacity) of up to trianglesPerPrimitive triangles each.
    void Begin(int primitiveCount, int trianglesPerPrimitive);
    // Claims the next primitives nobody has set up: [first, end). False when none are left.
    bool Claim(int& first, int& end);
    // Room for the set-up triangles of primitive i.
    PGLTriangleSetUp* TrianglesOf(int i) { return &triangles[static_cast<size_t>(i) * trianglesEach]; }
    // The set-up of primitive i is complete with count triangles to fill.
    void Publish(int i, int count)
    {
        primitives[i].count = count;
        primitives[i].round.store(round, std::memory_order_release);
    }
    bool IsReady(int i) const { return primitives[i].round.load(std::memory_order_acquire) == round; }
    int CountOf(int i) const { return primitives[i].count; }

private:
    struct Primitive {
        std::atomic<uint64_t> round{0}; // the round whose set-up the entries hold
        int count = 0;
    };

    std::unique_ptr<PGLTriangleSetUp[]> triangles;
    std::unique_ptr<Primitive[]> primitives;
    uint64_t round = 0;
    int count = 0;
    int trianglesEach = 1;
    alignas(64) std::atomic<int> next{0};
};
