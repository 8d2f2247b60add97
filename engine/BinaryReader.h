#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace braxGame {

// The one little-endian reader of every file format. A read beyond the end yields zeros and
// marks the reader failed (sticky), so a loader checks Ok() once per record instead of per field.
class BinaryReader {
public:
    BinaryReader(const void* data, size_t size);
    explicit BinaryReader(const std::vector<uint8_t>& bytes);

    // Reads a whole file (the path goes through NativePath); false when it can't be opened.
    static bool LoadFile(const std::string& path, std::vector<uint8_t>& out);

    bool Ok() const { return !failed; }
    void Fail() { failed = true; }
    size_t Position() const { return position; }
    size_t Remaining() const { return size - position; }
    // Whether count elements of elementSize bytes are still there (no overflow for huge counts).
    bool Fits(uint64_t count, uint64_t elementSize) const;

    uint8_t U8();
    int8_t I8() { return static_cast<int8_t>(U8()); }
    uint16_t U16();
    int16_t I16() { return static_cast<int16_t>(U16()); }
    uint32_t U32();
    int32_t I32() { return static_cast<int32_t>(U32()); }
    float F32();
    // Copies n bytes; fewer left: copies none, zero-fills, fails.
    bool Bytes(void* out, size_t n);
    // Up to n bytes as text; fewer left: what is there, and the reader fails.
    std::string Text(size_t n);
    bool Skip(size_t n);

private:
    const uint8_t* data;
    size_t size;
    size_t position = 0;
    bool failed = false;
};

} // namespace braxGame
