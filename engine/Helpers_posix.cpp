// Portable stand-ins of the file helpers, for the native build (tools and tests).
#include "engine/Helpers.h"

#include <sys/stat.h>

namespace braxGame {

void MakeDirectory(const std::string& path)
{
    ::mkdir(NativePath(path).c_str(), 0755);
}

std::wstring ToWideString(const std::string& text)
{
    const std::string narrow(text.c_str());
    std::wstring wide;
    for (unsigned char c : narrow)
        wide.push_back(static_cast<wchar_t>(c));
    return wide;
}

std::string NativePath(const std::string& path)
{
    std::string out = path;
    for (char& c : out)
        if (c == '\\')
            c = '/';
    return out;
}

} // namespace braxGame
