/*
 * Implements the sticky-failure little-endian reader over a borrowed byte range, plus LoadFile,
 * which fills a vector from disk. Every fixed-size read goes through Bytes. On a short read, Bytes
 * zero-fills the output, moves the position to the end and sets failed, so later reads also fail.
 * U16, U32 and F32 assemble their values from those bytes, lowest byte first.
 */
#include "engine/BinaryReader.h"
#include "engine/Helpers.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace braxGame {

// A null data pointer gets size zero, so every read fails at once instead of touching memory.
BinaryReader::BinaryReader(const void* data_, size_t size_)
    : data(static_cast<const uint8_t*>(data_)), size(data_ ? size_ : 0)
{
}

BinaryReader::BinaryReader(const std::vector<uint8_t>& bytes) : BinaryReader(bytes.data(), bytes.size()) {}

namespace {

BinaryReader::LoadResult Unreadable(int error, std::string* reason)
{
    // An errno of zero falls back to EIO, so the reason never reads as no error.
    if (reason)
        *reason = std::strerror(error ? error : EIO);
    return BinaryReader::LoadResult::UNREADABLE;
}

} // namespace

BinaryReader::LoadResult BinaryReader::LoadFile(const std::string& path, std::vector<uint8_t>& out,
                                                std::string* reason)
{
    out.clear();
    // Cleared so that errno, read after fopen or ferror, belongs to this call.
    errno = 0;
    FILE* file = std::fopen(NativePath(path).c_str(), "rb");
    if (!file) {
        // Only "no such file" means there is none; anything else is a file the game may not read.
        if (errno == ENOENT || errno == ENOTDIR)
            return LoadResult::MISSING;
        return Unreadable(errno, reason);
    }
    uint8_t block[65536];
    size_t got;
    while ((got = std::fread(block, 1, sizeof block, file)) > 0)
        out.insert(out.end(), block, block + got);
    // A read that stopped short of the end is not the file.
    const bool failed = std::ferror(file) != 0;
    // Taken before fclose, which may overwrite errno.
    const int error = errno;
    std::fclose(file);
    if (failed) {
        out.clear();
        return Unreadable(error, reason);
    }
    return LoadResult::LOADED;
}

bool BinaryReader::Fits(uint64_t count, uint64_t elementSize) const
{
    // A zero-size element always fits, and this avoids dividing by zero.
    if (elementSize == 0)
        return true;
    // Dividing avoids the overflow of count times elementSize: with 10 bytes left and size 4, 10 /
    // 4 = 2, so a count of 2 fits and 3 does not.
    return count <= Remaining() / elementSize;
}

uint8_t BinaryReader::U8()
{
    uint8_t v = 0;
    Bytes(&v, 1);
    return v;
}

uint16_t BinaryReader::U16()
{
    uint8_t b[2];
    Bytes(b, 2);
    // The first byte is the low one: bytes 0x34 0x12 give 0x1234.
    return static_cast<uint16_t>(b[0] | (b[1] << 8));
}

uint32_t BinaryReader::U32()
{
    uint8_t b[4];
    Bytes(b, 4);
    return static_cast<uint32_t>(b[0]) | (static_cast<uint32_t>(b[1]) << 8) |
           (static_cast<uint32_t>(b[2]) << 16) | (static_cast<uint32_t>(b[3]) << 24);
}

float BinaryReader::F32()
{
    const uint32_t bits = U32();
    float v;
    // memcpy reinterprets the bits as a float without breaking strict aliasing.
    std::memcpy(&v, &bits, 4);
    return v;
}

bool BinaryReader::Bytes(void* out, size_t n)
{
    if (n > Remaining()) {
        std::memset(out, 0, n);
        position = size;
        failed = true;
        return false;
    }
    if (n)
        std::memcpy(out, data + position, n);
    position += n;
    return true;
}

std::string BinaryReader::Text(size_t n)
{
    // Unlike Bytes, the bytes that are there are returned and consumed.
    if (n > Remaining()) {
        failed = true;
        n = Remaining();
    }
    std::string text(reinterpret_cast<const char*>(data + position), n);
    position += n;
    return text;
}

bool BinaryReader::Skip(size_t n)
{
    if (n > Remaining()) {
        position = size;
        failed = true;
        return false;
    }
    position += n;
    return true;
}

} // namespace braxGame
