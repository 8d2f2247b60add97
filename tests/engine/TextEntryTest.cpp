/*
 * Tests TextEntry, which edits a string and a caret from successive polls of a 256-entry key-state
 * array. Each poll types at most one character, moves the caret or deletes, and a latch keeps a
 * held key from acting again until a poll sees it released. A table drives most editing cases.
 * Other tests check that a disabled entry ignores keys and keeps the caret at the end, and that a
 * caret outside the text, in Window_null's text input or set directly, is kept within bounds.
 */
#include "engine/KeyCodes.h"
#include "engine/TextEntry.h"
#include "engine/Window_null.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace braxGame;

namespace {

// One poll per entry: the key codes held in that poll.
using Polls = std::vector<std::vector<int>>;

// Each inner list becomes a fresh zeroed key array with those codes set to 1 and is passed to one
// Poll call; an empty list is a poll with every key released.
void Poll(TextEntry& entry, const Polls& polls)
{
    for (const auto& down : polls) {
        unsigned char keys[256] = {};
        for (int code : down)
            keys[code] = 1;
        entry.Poll(keys);
    }
}

// Latch 0 lets the first held letter type at once; the caret is not checked against the text, so
// tests can place it outside.
TextEntry Typing(const std::string& text, int cursor)
{
    TextEntry entry;
    entry.enabled = true;
    entry.text = text;
    entry.cursor = cursor;
    entry.latch = 0;
    return entry;
}

} // namespace

TEST(TextEntry, EditingCases)
{
    // B, C and X are offsets from KEY_A, so these cases rely on letter codes being consecutive in
    // alphabet order.
    const int L = KEY_LEFT, R = KEY_RIGHT, BS = KEY_BACKSPACE, SH = KEY_SHIFT, A = KEY_A, B = KEY_A + 1,
              C = KEY_A + 2, X = KEY_A + 23;
    // endLatch, as these cases show, is 1 after a typed character, -1 after a move or deletion,
    // and 0 when no poll did anything. For example, "Left twice, x, Backspace, Right" on "abc" at
    // 3 goes to caret 2, then 1, inserts x for "axbc" at 2, removes it for "abc" at 1, and moves
    // right to 2.
    const struct {
        const char* name;
        std::string text;
        int cursor;
        Polls polls;
        std::string endText;
        int endCursor;
        int endLatch;
    } cases[] = {
        {"Shift and A type a capital", "", 0, {{SH, A}}, "A", 1, 1},
        {"Shift alone types nothing", "", 0, {{SH}}, "", 0, 0},
        {"a held types once", "", 0, {{A}, {A}, {A}, {A}}, "a", 1, 1},
        {"released and pressed again types again", "", 0, {{A}, {}, {A}}, "aa", 2, 1},
        {"a, b, Left, c", "", 0, {{A}, {}, {B}, {}, {L}, {}, {C}}, "acb", 2, 1},
        {"Left twice, x, Backspace, Right", "abc", 3, {{L}, {}, {L}, {}, {X}, {}, {BS}, {}, {R}}, "abc", 2, -1},
        {"held Left moves once", "abc", 3, {{L}, {L}, {L}}, "abc", 2, -1},
        {"Left at 0 stays", "abc", 0, {{L}}, "abc", 0, -1},
        {"Right at the end stays", "abc", 3, {{R}}, "abc", 3, -1},
        {"Backspace removes only the character before the caret", "abcd", 2, {{BS}}, "acd", 1, -1},
        {"Backspace at the end", "abc", 3, {{BS}, {}, {BS}}, "a", 1, -1},
        {"Backspace at caret 0 removes nothing", "abc", 0, {{BS}}, "abc", 0, -1},
        {"Backspace on empty text", "", 0, {{BS}}, "", 0, -1},
        {"Left with a letter only moves", "ab", 2, {{L, X}}, "ab", 1, -1},
        {"letter held through an edit types nothing", "ab", 2, {{L, X}, {X}, {}, {X}}, "axb", 2, 1},
        {"only the lowest held code counts", "", 0, {{A}, {A, B}}, "a", 1, 1},
        {"a key without a character stops higher ones", "", 0, {{KEY_TAB, A}}, "", 0, 0},
        {"digits and symbols", "", 0, {{KEY_0 + 1}, {}, {SH, KEY_0 + 1}, {}, {KEY_MINUS, SH}}, "1!_", 3, 1},
    };
    // Each case starts from a fresh entry, so no latch or caret carries over between cases.
    for (const auto& c : cases) {
        TextEntry entry = Typing(c.text, c.cursor);
        Poll(entry, c.polls);
        EXPECT_EQ(entry.text, c.endText) << c.name;
        EXPECT_EQ(entry.cursor, c.endCursor) << c.name;
        EXPECT_EQ(entry.latch, c.endLatch) << c.name;
    }
}

TEST(TextEntry, OffKeepsTheCaretAtTheEndAndTheLatchClosed)
{
    TextEntry entry;
    entry.text = "abc";
    entry.cursor = 1;
    entry.latch = 0;
    // The entry is left disabled: the letter and Backspace change nothing, the caret moves from 1
    // to the end at 3, and the latch ends at -1.
    Poll(entry, {{KEY_A}, {KEY_BACKSPACE}, {}});
    EXPECT_EQ(entry.text, "abc");
    EXPECT_EQ(entry.cursor, 3);
    EXPECT_EQ(entry.latch, -1);

    // Switched on while a letter is held: it types only after a release.
    entry.enabled = true;
    Poll(entry, {{KEY_D}, {KEY_D}});
    EXPECT_EQ(entry.text, "abc");
    // The empty poll releases the latch left from the held D, so the next D is typed at caret 3.
    Poll(entry, {{}, {KEY_D}});
    EXPECT_EQ(entry.text, "abcd");
    EXPECT_EQ(entry.cursor, 4);
}

// The window empties the text without moving the caret; the next poll must not edit beyond the
// end of the text.
TEST(TextEntry, CaretBeyondTheEndIsHeldInside)
{
    Window_null window(640, 480, false, 0);
    window.SetTextInput(true);
    EXPECT_TRUE(window.GetTextInput());
    window.SetKey(KEY_A, true);
    window.PollEvents();
    window.SetKey(KEY_A, false);
    window.PollEvents();
    window.SetKey(KEY_A + 1, true);
    window.PollEvents();
    window.SetKey(KEY_A + 1, false);
    EXPECT_EQ(window.GetText(), "b"); // a was held when entry began
    EXPECT_EQ(window.GetTextCursor(), 1);

    window.SetTextInput(true); // empties the text; the caret stays at 1
    EXPECT_EQ(window.GetText(), "");
    // Backspace on the emptied text removes nothing, and c is then typed at position 0, leaving
    // the caret at 1.
    window.SetKey(KEY_BACKSPACE, true);
    window.PollEvents();
    window.SetKey(KEY_BACKSPACE, false);
    window.PollEvents();
    window.SetKey(KEY_A + 2, true);
    window.PollEvents();
    EXPECT_EQ(window.GetText(), "c");
    EXPECT_EQ(window.GetTextCursor(), 1);

    // Ending with "a" at caret 1 shows that the caret of 5 was first held at 0, the end of the
    // empty text, before Left and the insertion.
    TextEntry entry = Typing("", 5);
    Poll(entry, {{KEY_LEFT}, {}, {KEY_A}});
    EXPECT_EQ(entry.text, "a");
    EXPECT_EQ(entry.cursor, 1);
    // A negative caret is raised to 0, so the letter goes in front of the text.
    entry = Typing("xy", -3);
    Poll(entry, {{KEY_A}});
    EXPECT_EQ(entry.text, "axy");

    window.SetTextInput(false);
    window.PollEvents();
    EXPECT_FALSE(window.GetTextInput());
    EXPECT_EQ(window.GetTextCursor(), 0); // the text was emptied: the end is 0
}
