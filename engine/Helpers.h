#pragma once
#include <string>
#include <vector>

namespace braxGame {

class BinaryReader;

// Every "/" becomes "\": every file the program opens goes through this.
std::string FixPath(const std::string& path);

// Creates a directory; an existing one is fine, failures are ignored.
void MakeDirectory(const std::string& path);

// Length-prefixed strings of the content files (1-byte and 4-byte little-endian lengths).
// The text stops at the first NUL. A length beyond the data takes what is there and marks the
// reader failed; a negative 32-bit length reads nothing and marks it failed.
std::string ReadString8(BinaryReader& in);
std::string ReadString32(BinaryReader& in);

std::string IntToString(int value);
std::string FloatToString(float value);

// Pieces between separators up to the first NUL, empty pieces included.
std::vector<std::string> SplitString(const std::string& text, char separator);

// Replaces every occurrence; an empty search text leaves the text unchanged.
void ReplaceAll(std::string& text, const std::string& what, const std::string& with);

std::wstring ToWideString(const std::string& text);

// Opens a path as the program does: FixPath on Windows; on other systems the backslashes of
// our own paths are turned back into slashes so the same relative names work there.
std::string NativePath(const std::string& path);

} // namespace braxGame
