/*
 * POSIX rename moves source onto target and replaces any existing target in one step; the result
 * is true when it succeeded.
 */
#include "engine/BinaryWriter.h"

#include <cstdio>

namespace braxGame {

bool ReplaceFileWith(const std::string& source, const std::string& target)
{
    return std::rename(source.c_str(), target.c_str()) == 0;
}

} // namespace braxGame
