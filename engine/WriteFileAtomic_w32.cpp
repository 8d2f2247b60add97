/*
 * Writes the bytes to the fixed path plus ".tmp" and moves that file over the target, so the
 * target holds either its old contents or all of the new ones; any failure deletes the temporary
 * file.
 */
#include "engine/BinaryWriter.h"
#include "engine/Helpers.h"

#include <windows.h>
#include <cstdio>

namespace braxGame {

bool WriteFileAtomic(const std::string& path, const void* data, size_t size)
{
    const std::string target = FixPath(path);
    const std::string temp = target + ".tmp";
    FILE* file = std::fopen(temp.c_str(), "wb");
    if (!file)
        return false;
    const bool written = std::fwrite(data, 1, size, file) == size;
    const bool closed = std::fclose(file) == 0;
    // MoveFileEx replaces an existing file in one step, unlike rename on Windows.
    if (!written || !closed ||
        !MoveFileExW(ToWideString(temp).c_str(), ToWideString(target).c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        // Reached on a failed write, close or move alike; the target keeps what it held.
        std::remove(temp.c_str());
        return false;
    }
    return true;
}

} // namespace braxGame
