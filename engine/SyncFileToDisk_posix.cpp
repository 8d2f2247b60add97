/*
 * Asks the system to write the stream's descriptor out to storage with fsync.
 */
#include "engine/BinaryWriter.h"

#include <unistd.h>

namespace braxGame {

bool SyncFileToDisk(FILE* file)
{
    return ::fsync(::fileno(file)) == 0;
}

} // namespace braxGame
