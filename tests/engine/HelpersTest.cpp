/*
 * Tests the text helpers and the little-endian byte streams `BinaryWriter` and `BinaryReader`.
 * Writer output is fed to readers to check that values and length-prefixed strings come back
 * intact. Once a reader runs short, it stays failed: `Ok` turns false and reads return zero or
 * empty. `LoadFile` sorts missing from unreadable files. `SaveFile` goes through a ".tmp" file so
 * a failed save leaves the old file whole and logs why.
 */
#include "engine/BinaryReader.h"
#include "engine/BinaryWriter.h"
#include "engine/Helpers.h"
#include "tests/support/ScratchDir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <vector>

using namespace braxGame;

TEST(Helpers, FixPathTurnsEverySlash)
{
    EXPECT_EQ(FixPath("Media/Music/x.ogg"), "Media\\Music\\x.ogg");
    // Existing backslashes stay, and a doubled slash becomes a doubled backslash.
    EXPECT_EQ(FixPath("Media\\a/b//c"), "Media\\a\\b\\\\c");
}

TEST(Helpers, SplitStringKeepsEmptyPieces)
{
    // Empty pieces count, so "" gives one empty piece and a trailing comma adds one. The text is
    // read only up to its first NUL.
    const struct { std::string text; std::vector<std::string> pieces; } cases[] = {
        {"a,b", {"a", "b"}},
        {"a,,b", {"a", "", "b"}},
        {"a,", {"a", ""}},
        {"", {""}},
        {std::string("a,b\0,c", 6), {"a", "b"}}, // stops at the first NUL
    };
    for (const auto& c : cases)
        EXPECT_EQ(SplitString(c.text, ','), c.pieces) << c.text;
}

TEST(Helpers, ReplaceAllNeverSearchesItsReplacement)
{
    std::string text = "abca";
    // The search resumes after each inserted replacement, so "a" to "aa" ends instead of growing
    // forever.
    ReplaceAll(text, "a", "aa");
    EXPECT_EQ(text, "aabcaa");
    text = "x.y.z";
    ReplaceAll(text, ".", "");
    EXPECT_EQ(text, "xyz");
    text = "unchanged";
    // An empty pattern leaves the text unchanged rather than looping.
    ReplaceAll(text, "", "boom");
    EXPECT_EQ(text, "unchanged");
}

TEST(Helpers, NumberTexts)
{
    EXPECT_EQ(IntToString(0), "0");
    EXPECT_EQ(IntToString(-1), "-1");
    // The constant exceeds `INT_MAX`, so the cast yields a negative int, and the text must be its
    // signed form.
    EXPECT_EQ(IntToString(static_cast<int>(0x80040154u)), "-2147221164");
    EXPECT_EQ(FloatToString(0.1f), "0.1");
    EXPECT_EQ(FloatToString(1.0f), "1");
    EXPECT_EQ(FloatToString(0.8f), "0.8");
    // Very small values come out in exponent form.
    EXPECT_EQ(FloatToString(0.00001f), "1e-05");
}

TEST(Helpers, ReadString8StopsAtNul)
{
    // A one-byte length prefixes each string: 3 covers 'a', NUL and 'b'. The result stops at the
    // NUL, but all 3 bytes are consumed, so the next read finds length 2 and "xy".
    const uint8_t bytes[] = {3, 'a', 0, 'b', 2, 'x', 'y'};
    BinaryReader in(bytes, sizeof bytes);
    EXPECT_EQ(ReadString8(in), "a");
    EXPECT_EQ(ReadString8(in), "xy");
    EXPECT_TRUE(in.Ok());
    // No length byte is left, so the read fails and returns "".
    EXPECT_EQ(ReadString8(in), "");
    EXPECT_FALSE(in.Ok());
}

TEST(Helpers, ReadString32RefusesBadLengths)
{
    BinaryWriter out;
    out.I32(-5);
    out.Bytes("abc", 3);
    BinaryReader negative(out.Data());
    // A negative length is refused outright and fails the reader.
    EXPECT_EQ(ReadString32(negative), "");
    EXPECT_FALSE(negative.Ok());

    BinaryWriter longer;
    longer.I32(1000);
    longer.Bytes("abc", 3);
    BinaryReader beyond(longer.Data());
    // A length of 1000 with 3 bytes present returns those 3 bytes, but the reader fails and is
    // left empty.
    EXPECT_EQ(ReadString32(beyond), "abc");
    EXPECT_FALSE(beyond.Ok());
    EXPECT_EQ(beyond.Remaining(), 0u);

    BinaryWriter good;
    good.String32("hello");
    BinaryReader fine(good.Data());
    EXPECT_EQ(ReadString32(fine), "hello");
    EXPECT_TRUE(fine.Ok());
}

TEST(BinaryReader, LittleEndianAndStickyFailure)
{
    BinaryWriter out;
    out.U32(0xDA7A5A55u);
    out.I16(-2);
    out.F32(1.5f);
    BinaryReader in(out.Data());
    EXPECT_EQ(in.U32(), 0xDA7A5A55u);
    EXPECT_EQ(in.I16(), -2);
    EXPECT_EQ(in.F32(), 1.5f);
    EXPECT_TRUE(in.Ok());
    // Reading past the end returns 0 and fails the reader, and every later size check then
    // refuses.
    EXPECT_EQ(in.U32(), 0u);
    EXPECT_FALSE(in.Ok());
    EXPECT_FALSE(in.Fits(1, 1));
    // 2^30 items of 16 bytes make 2^34 bytes, which wraps to 0 in 32-bit arithmetic, yet the check
    // must still refuse.
    EXPECT_FALSE(BinaryReader(out.Data()).Fits(0x40000000u, 16)); // no overflow in the size test
}

// Only a file that is not there is missing; one that is there but cannot be read says why.
TEST(BinaryReader, LoadFileTellsAMissingFileFromAnUnreadableOne)
{
    ScratchDir dir;
    dir.Write("file.bin", std::string("\x01\x00\x02", 3));
    // A directory with a file's name exists but cannot be read as a file.
    std::filesystem::create_directory("folder.bin");
    const struct {
        const char* path;
        BinaryReader::LoadResult result;
        size_t size;
    } cases[] = {
        {"file.bin", BinaryReader::LoadResult::LOADED, 3},
        {"none.bin", BinaryReader::LoadResult::MISSING, 0},
        {"no_such_dir\\none.bin", BinaryReader::LoadResult::MISSING, 0},
        {"folder.bin", BinaryReader::LoadResult::UNREADABLE, 0},
    };
    for (const auto& c : cases) {
        // The output vector starts non-empty to show it is emptied whenever nothing loads.
        std::vector<uint8_t> bytes = {9};
        std::string reason;
        EXPECT_EQ(BinaryReader::LoadFile(c.path, bytes, &reason), c.result) << c.path;
        EXPECT_EQ(bytes.size(), c.size) << c.path;
        // Only an unreadable file gives a reason; a missing one, even under a missing directory,
        // leaves it empty.
        EXPECT_EQ(reason.empty(), c.result != BinaryReader::LoadResult::UNREADABLE) << c.path << ": " << reason;
    }
}

TEST(BinaryWriter, SaveFileReplacesInOneStep)
{
    ScratchDir dir;
    BinaryWriter first;
    first.String8("first");
    ASSERT_TRUE(first.SaveFile("replace_test.bin"));
    BinaryWriter second;
    second.String8("second");
    ASSERT_TRUE(second.SaveFile("replace_test.bin"));
    std::vector<uint8_t> bytes;
    ASSERT_EQ(BinaryReader::LoadFile("replace_test.bin", bytes), BinaryReader::LoadResult::LOADED);
    BinaryReader in(bytes);
    EXPECT_EQ(ReadString8(in), "second");
    // Saving into a missing directory returns false.
    EXPECT_FALSE(second.SaveFile("no_such_dir/x.bin"));
}

// A disk that takes no more bytes: what fits in the stream's buffer fails only at the flush, which
// some C runtimes' fclose does not report; a larger write fails at once. Either way the old file
// stays whole, the temporary one goes and the log says why.
TEST(BinaryWriter, SaveFileThatCannotReachTheDiskKeepsTheOldFile)
{
    // 731 bytes fit in the stream buffer, so the failure shows only at the flush; 1 MiB fails at
    // the write itself.
    const struct { size_t size; const char* reason; } cases[] = {
        {731, "(flush failed: "},
        {1 << 20, "(write failed: "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        ScratchDir dir;
        dir.Write("save.bin", "the last good save");
        // A skip here ends the whole test, including any later size.
        if (!dir.LinkToFullDevice("save.bin.tmp"))
            GTEST_SKIP() << "no link to a full device can be made here";
        BinaryWriter out;
        out.Bytes(std::string(c.size, 'x').data(), c.size);
        EXPECT_FALSE(out.SaveFile("save.bin"));
        EXPECT_EQ(dir.Read("save.bin"), "the last good save");
        EXPECT_FALSE(dir.Holds("save.bin.tmp"));
        const std::string log = dir.Read("Log.txt");
        EXPECT_NE(log.find("Unable to write file: \"save.bin\" " + std::string(c.reason)), std::string::npos) << log;
    }
}

TEST(BinaryWriter, SaveFileThatCannotOpenItsStreamLeavesNoFileBehind)
{
    // The Windows C runtime creates the file before it finds it has no stream left for it.
    ScratchDir dir;
    dir.Write("held.bin", "x");
    const size_t most = 4096;
    std::vector<FILE*> held;
    // Open the same file until `fopen` fails or 4096 streams are held.
    for (FILE* file; held.size() < most && (file = std::fopen("held.bin", "rb"));)
        held.push_back(file);
    const bool exhausted = held.size() < most;
    // The save runs only while no stream is left, and all held files are closed before any skip or
    // check so later tests can open files again.
    const bool saved = exhausted && BinaryWriter().SaveFile("save.bin");
    for (FILE* file : held)
        std::fclose(file);
    if (!exhausted)
        GTEST_SKIP() << "more than " << most << " files may be open here";
    EXPECT_FALSE(saved);
    EXPECT_FALSE(std::filesystem::exists("save.bin.tmp"));
    EXPECT_FALSE(std::filesystem::exists("save.bin"));
}
