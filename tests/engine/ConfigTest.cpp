/*
 * Tests the whitespace-token settings store `Config`. Each test writes raw bytes to `config.ini`
 * through `ScratchDir` and builds a `Config` from the same relative name. It then checks the
 * parsed pairs, the typed getters, the setters and the bytes `Save` writes back. Tokens pair up
 * two at a time, and an odd last token becomes a key with an empty value. `Save` writes one CR LF
 * line per pair, and open or write failures end up as lines in `Log.txt`. The last test feeds
 * random bytes and requires that load, save, load keeps the same pairs.
 */
#include "engine/Config.h"
#include "tests/support/ScratchDir.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

using namespace braxGame;

namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>;

// A fresh `Config` per call keeps cases apart, since loading into an existing one appends to its
// list.
Pairs LoadPairs(const ScratchDir& dir, const std::string& bytes)
{
    dir.Write("config.ini", bytes);
    return Config("config.ini").Pairs();
}

} // namespace

TEST(Config, PairsAreMadeFromTokensNotLines)
{
    ScratchDir dir;
    // CR, LF, tab and space all separate tokens equally, so line breaks carry no meaning. An odd
    // trailing token such as "lone" becomes a key with an empty value, and whitespace-only input
    // yields no pairs.
    const struct { const char* file; Pairs pairs; } cases[] = {
        {"screen_width 800 screen_height 600", {{"screen_width", "800"}, {"screen_height", "600"}}},
        {"a\r\n1\r\nb\t\t2\n", {{"a", "1"}, {"b", "2"}}},
        {"  \n a   1  \r\n\r\n", {{"a", "1"}}},
        {"a 1 lone", {{"a", "1"}, {"lone", ""}}},
        {"lone\r\n", {{"lone", ""}}},
        {"", {}},
        {" \t\r\n ", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LoadPairs(dir, c.file), c.pairs) << c.file;
}

TEST(Config, TypedReadsAndAbsentKeys)
{
    ScratchDir dir;
    dir.Write("config.ini", "i 42 f 0.25 neg -7 text abc lead 12abc lone");
    Config config("config.ini");
    EXPECT_EQ(config.GetInt("i"), 42);
    EXPECT_FLOAT_EQ(config.GetFloat("f"), 0.25f);
    EXPECT_EQ(config.GetInt("neg"), -7);
    EXPECT_EQ(config.GetInt("text"), 0);
    EXPECT_FLOAT_EQ(config.GetFloat("text"), 0.0f);
    // The int read takes the leading digits, so "12abc" gives 12 rather than 0.
    EXPECT_EQ(config.GetInt("lead"), 12); // the leading number
    EXPECT_TRUE(config.HasKey("lone"));
    EXPECT_EQ(config.GetString("lone"), "");
    EXPECT_EQ(config.GetInt("lone"), 0);

    EXPECT_FALSE(config.HasKey("missing"));
    // A missing key reads as the text "0", unlike a valueless key, which reads as "". So every
    // typed read of a missing key gives zero.
    EXPECT_EQ(config.GetString("missing"), "0");
    EXPECT_EQ(config.GetInt("missing"), 0);
    EXPECT_EQ(config.GetFloat("missing"), 0.0f);
    // Keys match exactly: case and a trailing space both make a different key.
    EXPECT_FALSE(config.HasKey("I")); // case matters
    EXPECT_FALSE(config.HasKey("i "));
}

TEST(Config, OutOfRangeIntegersSaturateInsteadOfWrapping)
{
    ScratchDir dir;
    // 4294967296 is 2^32, which would wrap to 0 in 32 bits; here it must clamp to `INT_MAX`
    // instead. 2147483647 is exactly `INT_MAX` and must pass unchanged.
    dir.Write("config.ini", "big 99999999999 small -99999999999 wrap 4294967296 max 2147483647");
    Config config("config.ini");
    EXPECT_EQ(config.GetInt("big"), INT_MAX);
    EXPECT_EQ(config.GetInt("small"), INT_MIN);
    EXPECT_EQ(config.GetInt("wrap"), INT_MAX);
    EXPECT_EQ(config.GetInt("max"), INT_MAX);
}

TEST(Config, SetKeepsThePlaceAndSetDefaultOnlyFillsGaps)
{
    ScratchDir dir;
    dir.Write("config.ini", "b 2 a 1");
    Config config("config.ini");
    // Setting an existing key replaces its value in place, so "a" stays second. New keys append in
    // call order. The `SetDefault` calls only add keys that are absent, so "b" keeps 2 and "d"
    // keeps "text".
    config.SetInt("a", -3);
    config.SetFloat("c", 0.1f);
    config.SetString("d", "text");
    config.SetDefaultInt("b", 99);
    config.SetDefaultFloat("e", 0.8f);
    config.SetDefaultString("d", "other");
    config.SetDefaultString("f", "direct3d11");
    const Pairs expected = {{"b", "2"}, {"a", "-3"}, {"c", "0.1"}, {"d", "text"},
                            {"e", "0.8"}, {"f", "direct3d11"}};
    EXPECT_EQ(config.Pairs(), expected);
}

TEST(Config, DuplicateKeysFirstWinsAndSaveWritesBoth)
{
    ScratchDir dir;
    // The text holds three pairs, two of them keyed "k". Reads and sets touch only the first "k",
    // while `Save` still writes both in list order.
    dir.Write("config.ini", "k first other x k second");
    Config config("config.ini");
    EXPECT_EQ(config.GetString("k"), "first");
    config.SetString("k", "changed");
    EXPECT_EQ(config.GetString("k"), "changed");
    config.Save("");
    EXPECT_EQ(dir.Read("config.ini"), "k changed\r\nother x\r\nk second\r\n");
}

TEST(Config, SaveWritesCrLfLinesInListOrderToTheStoredName)
{
    ScratchDir dir;
    dir.Write("config.ini", "screen_height 600\nscreen_width 800\n");
    Config config("config.ini");
    // "screen_width" is already present, so its default of 640 is ignored and it keeps 800.
    config.SetDefaultInt("screen_width", 640);
    config.SetDefaultInt("screen_windowed", 0);
    config.SetDefaultFloat("player_mousexsensitivity", 0.1f);
    config.Save("");
    EXPECT_EQ(dir.Read("config.ini"),
              "screen_height 600\r\nscreen_width 800\r\nscreen_windowed 0\r\nplayer_mousexsensitivity 0.1\r\n");
    // Saving under another name writes the same bytes but does not change the stored name.
    config.Save("other.ini");
    EXPECT_EQ(dir.Read("other.ini"), dir.Read("config.ini"));
    // Loading another file appends to the list and becomes the name Save uses.
    config.Load("other.ini");
    // The 4 pairs already held plus the 4 read from other.ini give 8, because duplicate keys are
    // appended rather than merged.
    EXPECT_EQ(config.Pairs().size(), 8u);
}

// A key without a value must not come back as a lone token in the middle of the file, where it
// would take the next key as its value and shift every pair after it.
TEST(Config, ValuelessKeyIsWrittenLastSoNothingShifts)
{
    ScratchDir dir;
    dir.Write("config.ini", "a 1 lone");
    Config config("config.ini");
    config.SetInt("b", 2);
    config.SetInt("c", 3);
    config.Save("");
    // The valueless key moves to the end and is written with a trailing space, so on reload the
    // tokens pair up exactly as before.
    EXPECT_EQ(dir.Read("config.ini"), "a 1\r\nb 2\r\nc 3\r\nlone \r\n");
    const Pairs reloaded = Config("config.ini").Pairs();
    const Pairs expected = {{"a", "1"}, {"b", "2"}, {"c", "3"}, {"lone", ""}};
    EXPECT_EQ(reloaded, expected);
}

TEST(Config, PairsThatCannotStandAsTokensAreHeldBack)
{
    ScratchDir dir;
    dir.Write("config.ini", "");
    Config config("config.ini");
    config.SetString("a", "1");
    config.SetString("first_empty", "");
    config.SetString("spaced", "two words");
    config.SetString("second_empty", "");
    config.SetString("", "no key");
    config.SetString("b c", "2");
    config.SetString("z", "26");
    config.Save("");
    // Only one empty-valued pair can go last without absorbing another token, so "second_empty" is
    // not written. Neither are pairs with an empty key or a space inside a key or value, since
    // they would not read back as two tokens.
    EXPECT_EQ(dir.Read("config.ini"), "a 1\r\nz 26\r\nfirst_empty \r\n");
    const Pairs expected = {{"a", "1"}, {"z", "26"}, {"first_empty", ""}};
    EXPECT_EQ(Config("config.ini").Pairs(), expected);
}

TEST(Config, MissingFilesAreLoggedAndLeaveTheStoreEmpty)
{
    ScratchDir dir;
    Config config("config.ini");
    EXPECT_TRUE(config.Pairs().empty());
    // A missing file logs one CR LF line with the quoted name and leaves no pairs.
    EXPECT_EQ(dir.Read("Log.txt"), "Windows Time! Unable to open file: \"config.ini\"\r\n");
    EXPECT_EQ(dir.Read("config.ini"), ""); // reading never creates it

    config.SetInt("a", 1);
    // The directory does not exist, so the open fails and is logged with the full path.
    config.Save("no_such_dir/config.ini");
    EXPECT_NE(dir.Read("Log.txt").find("Unable to open file: \"no_such_dir/config.ini\""), std::string::npos);
    EXPECT_EQ(config.GetInt("a"), 1); // the values in memory stay
}

// A Windows editor's "UTF-8" starts the file with a byte-order mark; only a whole mark at the very
// start is skipped.
TEST(Config, ByteOrderMarkBeforeTheFirstKeyIsSkipped)
{
    ScratchDir dir;
    // Only the three-byte mark at the very start is skipped, even when a line break follows it. A
    // two-byte prefix of it is an ordinary key, and a mark after other tokens is an ordinary
    // value.
    const struct { const char* file; Pairs pairs; } cases[] = {
        {"\xEF\xBB\xBFscreen_width 800\r\n", {{"screen_width", "800"}}},
        {"\xEF\xBB\xBF\r\nscreen_width 800", {{"screen_width", "800"}}},
        {"\xEF\xBB\xBF", {}},
        {"\xEF\xBB", {{"\xEF\xBB", ""}}},
        {"a \xEF\xBB\xBF", {{"a", "\xEF\xBB\xBF"}}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LoadPairs(dir, c.file), c.pairs) << c.file;

    dir.Write("config.ini", "\xEF\xBB\xBFscreen_width 800\r\nscreen_height 600\r\n");
    Config config("config.ini");
    EXPECT_EQ(config.GetInt("screen_width"), 800);
    config.Save("");
    // The mark is not written back on save.
    EXPECT_EQ(dir.Read("config.ini"), "screen_width 800\r\nscreen_height 600\r\n");
}

// A disk that takes no more bytes keeps the settings file as it was and says why.
TEST(Config, SettingsThatCannotReachTheDiskKeepTheOldFile)
{
    ScratchDir dir;
    dir.Write("config.ini", "screen_width 800\r\n");
    Config config("config.ini");
    config.SetInt("screen_width", 1024);
    // Making the temporary name a full device forces the write to fail. This shows that `Save`
    // writes to "config.ini.tmp" first and must remove it and keep the old file when that fails.
    if (!dir.LinkToFullDevice("config.ini.tmp"))
        GTEST_SKIP() << "no link to a full device can be made here";
    config.Save("");
    EXPECT_EQ(dir.Read("config.ini"), "screen_width 800\r\n");
    EXPECT_FALSE(dir.Holds("config.ini.tmp"));
    EXPECT_NE(dir.Read("Log.txt").find("Unable to write file: \"config.ini\" (flush failed: "), std::string::npos);
    EXPECT_EQ(config.GetInt("screen_width"), 1024); // the values in memory stay
}

// Whatever the file holds: no crash, and load, save, load gives the same pairs, so a second save
// writes the same bytes.
TEST(Config, GarbageFilesRoundTrip)
{
    ScratchDir dir;
    std::vector<std::string> files = {
        std::string("\0\0\0", 3), std::string("k\0ey v\0al", 9), "\xff\xfe\x80 \x81\r\n\x7f",
        "only_key", "a", " a", "a ", "\r", "k v\r", "k\vv\fw",
    };
    // A fixed seed and a linear congruential step make every run feed the same bytes.
    uint32_t seed = 12345;
    for (int n = 0; n < 100; ++n) {
        std::string bytes;
        // Lengths run from 0 to 96.
        const int length = n % 97;
        for (int i = 0; i < length; ++i) {
            seed = seed * 1664525u + 1013904223u;
            const char pick = static_cast<char>(seed >> 24);
            // Plenty of whitespace so there are many short tokens.
            bytes.push_back((seed >> 8) % 3 == 0 ? " \t\r\n"[(seed >> 12) % 4] : pick);
        }
        files.push_back(bytes);
    }
    for (const std::string& bytes : files) {
        dir.Write("config.ini", bytes);
        Config first("config.ini");
        first.Save("");
        const std::string saved = dir.Read("config.ini");
        Config second("config.ini");
        // Pairs read back from the saved file must equal those first loaded, and a second save
        // must reproduce the same bytes.
        EXPECT_EQ(second.Pairs(), first.Pairs()) << "file of " << bytes.size() << " bytes";
        second.Save("");
        EXPECT_EQ(dir.Read("config.ini"), saved);
        // Typed reads of whatever "a" holds, or of its absence, must not crash.
        first.GetInt("a");
        first.GetFloat("a");
    }
}
