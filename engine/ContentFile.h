#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace braxGame {

// Every content file starts with a 32-bit magic number and a second number that only save files
// check.
const size_t CONTENT_HEADER_BYTES = 8;

// Reads a content file whole (path already through FixPath) and checks its magic number. False,
// with "Unable to open file: " or "Invalid <kind> file: " and the quoted path logged, when it
// can't be read or is of another kind. The body starts CONTENT_HEADER_BYTES into the bytes.
bool LoadContentFile(const std::string& path, uint32_t magic, const std::string& kind, std::vector<uint8_t>& bytes);

} // namespace braxGame
