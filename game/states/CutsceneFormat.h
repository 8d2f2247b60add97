#pragma once
#include <cstdint>

// The cutscene file, as the content builder writes it and the cutscene player reads it.
namespace braxGame {

const uint32_t CUTSCENE_FILE_MAGIC = 0xDEADFEEDu;

// Every page holds at least its time, the lengths of its text and sound name and the picture flag.
const uint64_t CUTSCENE_PAGE_BYTES_AT_LEAST = 4 + 4 + 4 + 4;

} // namespace braxGame
