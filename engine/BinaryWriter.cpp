#include "engine/BinaryWriter.h"
#include "engine/Helpers.h"

#include <cstdio>

#include <cstring>

namespace braxGame {

void BinaryWriter::U16(uint16_t v)
{
    U8(static_cast<uint8_t>(v));
    U8(static_cast<uint8_t>(v >> 8));
}

void BinaryWriter::U32(uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        U8(static_cast<uint8_t>(v >> (8 * i)));
}

void BinaryWriter::F32(float v)
{
    uint32_t bits;
    std::memcpy(&bits, &v, 4);
    U32(bits);
}

void BinaryWriter::Bytes(const void* data, size_t n)
{
    const uint8_t* p = static_cast<const uint8_t*>(data);
    bytes.insert(bytes.end(), p, p + n);
}

bool BinaryWriter::String8(const std::string& text)
{
    if (text.size() > 255)
        return false;
    U8(static_cast<uint8_t>(text.size()));
    Bytes(text.data(), text.size());
    return true;
}

void BinaryWriter::String32(const std::string& text)
{
    U32(static_cast<uint32_t>(text.size()));
    Bytes(text.data(), text.size());
}

bool BinaryWriter::SaveFile(const std::string& path) const
{
    return WriteFileAtomic(path, bytes.data(), bytes.size());
}

bool WriteFileAtomic(const std::string& path, const void* data, size_t size)
{
    const std::string target = NativePath(path);
    const std::string temp = target + ".tmp";
    FILE* file = std::fopen(temp.c_str(), "wb");
    if (!file) {
        // The Windows C runtime may have created the file before it found no stream left for it.
        std::remove(temp.c_str());
        return false;
    }
    const bool written = std::fwrite(data, 1, size, file) == size;
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed || !ReplaceFileWith(temp, target)) {
        std::remove(temp.c_str());
        return false;
    }
    return true;
}

} // namespace braxGame
