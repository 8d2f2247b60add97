#include "engine/BinaryWriter.h"
#include "engine/Helpers.h"

#include <windows.h>

namespace braxGame {

bool ReplaceFileWith(const std::string& source, const std::string& target)
{
    // Unlike rename on Windows, MoveFileEx replaces an existing file in one step.
    return MoveFileExW(ToWideString(source).c_str(), ToWideString(target).c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

} // namespace braxGame
