// Windows side of the file helpers.
#include "engine/Helpers.h"

#include <windows.h>

namespace braxGame {

// Windows versions of the path helpers; narrow text reaches the wide API through the system ANSI
// code page.
void MakeDirectory(const std::string& path)
{
    CreateDirectoryW(ToWideString(FixPath(path)).c_str(), nullptr);
}

std::wstring ToWideString(const std::string& text)
{
    const std::string narrow(text.c_str()); // up to the first NUL
    // With length -1 the first call only asks for the size, which counts the terminating NUL.
    const int count = MultiByteToWideChar(CP_ACP, 0, narrow.c_str(), -1, nullptr, 0);
    if (count <= 0)
        return std::wstring();
    std::wstring wide(static_cast<size_t>(count), L'\0');
    MultiByteToWideChar(CP_ACP, 0, narrow.c_str(), -1, &wide[0], count);
    // The terminator written by the second call is dropped: for "abc" count is 4 and the result
    // has 3 characters.
    wide.resize(static_cast<size_t>(count - 1));
    return wide;
}

std::string NativePath(const std::string& path)
{
    return FixPath(path);
}

} // namespace braxGame
