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

    enum class LoadResult { LOADED, MISSING, UNREADABLE };
    // Reads a whole file (the path goes through NativePath). A file that is not there is MISSING;
    // one that is there but cannot be opened or read to its end (held by another program, access
    // denied, a directory, a read error part-way) is UNREADABLE, with the C runtime's reason, and
    // out is left empty. Scoped, so that no caller takes the result for a success flag.
    static LoadResult LoadFile(const std::string& path, std::vector<uint8_t>& out, std::string* reason = nullptr);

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
