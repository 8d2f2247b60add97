#pragma once
#include "pseudogl/PGLRasterizer.h"

#include <atomic>
#include <cstdint>
#include <memory>

// Triangle set-ups shared by every pipeline, in a ring of chunks. Each recorded draw takes a run
// of chunks; each chunk holds the set-ups of a few consecutive primitives, made once by whichever
// pipeline claims the chunk first (or by the caller's thread for a small draw), together with the
// slots of rows each set-up reaches. Every slot's holder then fills its rows of the set-ups
// binned to it, in primitive order, and never reads the others.
class PGLSetUpQueue {
public:
    // Set-ups one chunk holds: 32 triangles (two each after near clipping) or 16 quads (four).
    static constexpr int ChunkSetUps = 64;
    // Chunks in the ring (2.6 MB of set-ups): draws in flight share them.
    static constexpr int Chunks = 128;
    // Chunks one recorded draw takes at most; longer draws are recorded as several. A quarter of
    // the ring, so that pipelines ahead can set up the next draws while others still fill.
    static constexpr int ChunksPerDraw = Chunks / 4;

    PGLSetUpQueue();

    // Primitives one chunk holds when each makes at most trianglesEach (2 or 4) triangles.
    static int PrimitivesPerChunk(int trianglesEach) { return ChunkSetUps / trianglesEach; }

    // Chunk numbers count up for ever; chunk n lives in ring entry n mod Chunks.
    PGLTriangleSetUp* SetUpsOf(uint64_t chunk) { return &setUps[_Entry(chunk) * ChunkSetUps]; }
    // Per set-up: bit k set when slot k (PGLCommandQueue) has rows in it.
    uint32_t* OwnersOf(uint64_t chunk) { return entries[_Entry(chunk)].owners; }
    // The set-ups of the chunk are complete: count of them to fill.
    void Publish(uint64_t chunk, int count)
    {
        Entry& e = entries[_Entry(chunk)];
        e.count = count;
        e.stamp.store(chunk + 1, std::memory_order_release);
    }
    bool IsReady(uint64_t chunk) const
    {
        return entries[_Entry(chunk)].stamp.load(std::memory_order_acquire) == chunk + 1;
    }
    int CountOf(uint64_t chunk) const { return entries[_Entry(chunk)].count; }

private:
    struct alignas(64) Entry {
        std::atomic<uint64_t> stamp{0}; // the chunk number + 1 whose set-ups the entry holds
        int count = 0;
        uint32_t owners[ChunkSetUps] = {};
    };
    static size_t _Entry(uint64_t chunk) { return static_cast<size_t>(chunk % Chunks); }

    std::unique_ptr<PGLTriangleSetUp[]> setUps;
    std::unique_ptr<Entry[]> entries;
};
