/*
 * Allocates all chunks' set-ups in one array, plus one Entry per chunk.
 */
#include "pseudogl/PGLSetUpQueue.h"

PGLSetUpQueue::PGLSetUpQueue()
    : setUps(new PGLTriangleSetUp[static_cast<size_t>(Chunks) * ChunkSetUps]), entries(new Entry[Chunks])
{
}
