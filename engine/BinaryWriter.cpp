#include "engine/BinaryWriter.h"
#include "engine/Helpers.h"
#include "engine/Log.h"

#include <cerrno>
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

namespace {

// Why the bytes may not all be in the file, or empty when they are. Wine's C runtime reports a clean
// fclose even when the flush inside it failed, so the flush and the stream's error state are
// checked before closing.
std::string WriteToDisk(FILE* file, const void* data, size_t size)
{
    if (std::fwrite(data, 1, size, file) != size)
        return std::string("write failed: ") + std::strerror(errno);
    if (std::fflush(file) != 0 || std::ferror(file))
        return std::string("flush failed: ") + std::strerror(errno);
    // The data must be on the disk before the rename makes it the file: else a crash or power
    // loss can leave the new name on an empty file.
    if (!SyncFileToDisk(file))
        return std::string("sync failed: ") + std::strerror(errno);
    return std::string();
}

// The size the file system reports for a written file; -1 when it cannot be read.
long SizeOnDisk(const std::string& path)
{
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return -1;
    const long size = std::fseek(file, 0, SEEK_END) == 0 ? std::ftell(file) : -1;
    std::fclose(file);
    return size;
}

bool RefuseWrite(const std::string& path, const std::string& temp, const std::string& why)
{
    std::remove(temp.c_str());
    Log("WriteFileAtomic() :  Unable to write file: \"" + path + "\" (" + why + ")");
    return false;
}

} // namespace

bool WriteFileAtomic(const std::string& path, const void* data, size_t size)
{
    const std::string target = NativePath(path);
    const std::string temp = target + ".tmp";
    // The Windows C runtime may create the file before it finds no stream left for it; the
    // refusal removes it.
    FILE* file = std::fopen(temp.c_str(), "wb");
    if (!file)
        return RefuseWrite(path, temp, std::string("cannot create it: ") + std::strerror(errno));
    const std::string failure = WriteToDisk(file, data, size);
    const bool closed = std::fclose(file) == 0;
    if (!failure.empty())
        return RefuseWrite(path, temp, failure);
    if (!closed)
        return RefuseWrite(path, temp, std::string("close failed: ") + std::strerror(errno));
    const long written = SizeOnDisk(temp);
    if (written < 0 || static_cast<unsigned long>(written) != size)
        return RefuseWrite(path, temp,
                           "the file holds " + std::to_string(written) + " of " + std::to_string(size) + " bytes");
    if (!ReplaceFileWith(temp, target))
        return RefuseWrite(path, temp, "cannot replace it");
    return true;
}

} // namespace braxGame
