#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace braxGame {

// The one little-endian writer: the content builder, save games and test fixtures use it.
class BinaryWriter {
public:
    void U8(uint8_t v) { bytes.push_back(v); }
    void I8(int8_t v) { U8(static_cast<uint8_t>(v)); }
    void U16(uint16_t v);
    void I16(int16_t v) { U16(static_cast<uint16_t>(v)); }
    void U32(uint32_t v);
    void I32(int32_t v) { U32(static_cast<uint32_t>(v)); }
    void F32(float v);
    void Bytes(const void* data, size_t n);
    // Length-prefixed strings; false (and nothing written) when the text is too long for a
    // 1-byte length.
    bool String8(const std::string& text);
    void String32(const std::string& text);

    const std::vector<uint8_t>& Data() const { return bytes; }
    size_t Size() const { return bytes.size(); }

    // Writes the bytes to a temporary file beside the path and renames it over the path in one
    // step, so an old file is never lost to a failed write.
    bool SaveFile(const std::string& path) const;

private:
    std::vector<uint8_t> bytes;
};

// Replaces path with the given bytes atomically (temporary file, then rename). The temporary file
// must hold every byte, on the disk, before it replaces the old one; on any failure the old file
// is kept, the temporary one removed and the reason logged.
bool WriteFileAtomic(const std::string& path, const void* data, size_t size);

// Asks the system to put the file's written data on the disk (platform binding).
bool SyncFileToDisk(FILE* file);

// Moves source over target in one step, replacing it (platform binding).
bool ReplaceFileWith(const std::string& source, const std::string& target);

} // namespace braxGame
