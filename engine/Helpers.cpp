/*
 * Small string utilities used across the engine; both counted-string readers share one routine
 * that takes its length from the reader and cuts the text at its first NUL.
 */
#include "engine/Helpers.h"
#include "engine/BinaryReader.h"

#include <cstring>
#include <sstream>

namespace braxGame {

std::string FixPath(const std::string& path)
{
    std::string out = path;
    for (char& c : out)
        if (c == '/')
            c = '\\';
    return out;
}

static std::string ReadCountedString(BinaryReader& in, long long length)
{
    // A negative length marks the reader failed and yields an empty string.
    if (length < 0) {
        in.Fail();
        return std::string();
    }
    std::string bytes = in.Text(static_cast<size_t>(length));
    // The whole counted span is consumed even when a NUL ends the text early, so the reader lands
    // after the field.
    const size_t nul = bytes.find('\0');
    if (nul != std::string::npos)
        bytes.resize(nul);
    return bytes;
}

std::string ReadString8(BinaryReader& in)
{
    return ReadCountedString(in, in.U8());
}

std::string ReadString32(BinaryReader& in)
{
    return ReadCountedString(in, in.I32());
}

std::string IntToString(int value)
{
    std::ostringstream out;
    out << value;
    return out.str();
}

std::string FloatToString(float value)
{
    // Default stream formatting keeps six significant digits, so 0.1234567f becomes "0.123457".
    std::ostringstream out;
    out << value;
    return out.str();
}

std::vector<std::string> SplitString(const std::string& text, char separator)
{
    // end stops at the first embedded NUL, so text after it is never split.
    const std::string::size_type end = std::min(text.size(), std::strlen(text.c_str()));
    std::vector<std::string> pieces;
    std::string::size_type start = 0;
    for (;;) {
        std::string::size_type stop = start;
        while (stop < end && text[stop] != separator)
            ++stop;
        // Each piece is pushed before the end check, so "a,,b" gives "a", "" and "b", "a," gives
        // "a" and "", and an empty text gives one empty piece.
        pieces.push_back(text.substr(start, stop - start));
        if (stop >= end)
            break;
        start = stop + 1;
    }
    return pieces;
}

void ReplaceAll(std::string& text, const std::string& what, const std::string& with)
{
    if (what.empty())
        return;
    std::string::size_type position = 0;
    while ((position = text.find(what, position)) != std::string::npos) {
        text.replace(position, what.size(), with);
        // Searching resumes after the inserted text, so a replacement containing the search text
        // is not replaced again: "a" to "aa" in "aa" gives "aaaa".
        position += with.size();
    }
}

} // namespace braxGame
