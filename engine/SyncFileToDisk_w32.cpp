#include "engine/BinaryWriter.h"

#include <io.h>

namespace braxGame {

bool SyncFileToDisk(FILE* file)
{
    // _commit hands the file's buffers to FlushFileBuffers.
    return ::_commit(::_fileno(file)) == 0;
}

} // namespace braxGame
