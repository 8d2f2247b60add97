/*
 * Writes the bytes to the target path plus ".tmp" and then renames that file over the target, so
 * the target holds either its old contents or all of the new ones; any failure deletes the
 * temporary file.
 */
#include "engine/BinaryWriter.h"
#include "engine/Helpers.h"

#include <cstdio>

namespace braxGame {

bool WriteFileAtomic(const std::string& path, const void* data, size_t size)
{
    const std::string target = NativePath(path);
    const std::string temp = target + ".tmp";
    FILE* file = std::fopen(temp.c_str(), "wb");
    if (!file)
        return false;
    const bool written = std::fwrite(data, 1, size, file) == size;
    // A failed close can mean buffered bytes never reached the file.
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed || std::rename(temp.c_str(), target.c_str()) != 0) {
        std::remove(temp.c_str());
        return false;
    }
    return true;
}

} // namespace braxGame
