/*
 * Loads a whole content file into the caller's buffer and accepts it only if its first 32-bit
 * number equals the expected magic; the second header number is read past unchecked.
 */
#include "engine/ContentFile.h"
#include "engine/BinaryReader.h"
#include "engine/Log.h"

namespace braxGame {

bool LoadContentFile(const std::string& path, uint32_t magic, const std::string& kind, std::vector<uint8_t>& bytes)
{
    if (BinaryReader::LoadFile(path, bytes) != BinaryReader::LoadResult::LOADED) {
        Log("Unable to open file: \"" + path + "\"");
        return false;
    }
    BinaryReader in(bytes);
    const uint32_t found = in.U32();
    in.U32();
    // Ok() is tested after both reads, so a failure in either read rejects the file like a wrong
    // magic.
    if (!in.Ok() || found != magic) {
        Log("Invalid " + kind + " file: \"" + path + "\"");
        return false;
    }
    return true;
}

} // namespace braxGame
