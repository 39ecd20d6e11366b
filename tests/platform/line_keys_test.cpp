// The keys of a line read key by key: bytes from a terminal, and the Windows console's key
// records brought to the same bytes, give the same lines.
#include "numbrook/platform/line_keys.hpp"

#include <gtest/gtest.h>

#include "numbrook/platform/console_key_map.hpp"
#include "numbrook/seams/key_line.hpp"

namespace numbrook {
namespace {

using Effect = LineKeys::Effect;

// The line after each byte, and what the last byte did.
struct KeysRun {
    std::string line;
    std::vector<Effect> effects;
};

KeysRun run_line_keys(std::string_view bytes, Terminal::EditKeys keys = {}) {
    LineKeys editor(keys);
    KeysRun r;
    for (char c : bytes) r.effects.push_back(editor.apply(static_cast<unsigned char>(c), r.line));
    return r;
}

TEST(LineKeys, EachByteEditsTheLine) {
    struct Case {
        const char* what;
        std::string bytes;
        std::string line;
        std::vector<Effect> effects;
    };
    const Effect N = Effect::None, C = Effect::Changed, E = Effect::Enter, D = Effect::End;
    const std::string e_acute = "\xc3\xa9";
    const Case cases[] = {
        {"digits are typed", "42", "42", {C, C}},
        {"Backspace erases one", "42\x7f", "4", {C, C, C}},
        {"BS erases too", "42\b", "4", {C, C, C}},
        {"Backspace on nothing does nothing", "\x7f", "", {N}},
        {"Ctrl-U erases the line", "42\x15", "", {C, C, C}},
        {"Ctrl-U on nothing does nothing", "\x15", "", {N}},
        {"Enter, as LF or CR, leaves the line", "4\n\r", "4", {C, E, E}},
        {"Ctrl-D on an empty line ends", "\x04", "", {D}},
        {"Ctrl-D after a key does nothing", "4\x04", "4", {C, N}},
        {"an arrow is skipped whole", "\x1b[D4", "4", {N, N, N, C}},
        {"a modified arrow too", "\x1b[1;5C4", "4", {N, N, N, N, N, N, C}},
        {"an SS3 key too", "\x1bOA4", "4", {N, N, N, C}},
        {"Escape, then a key: the key counts",
         "\x1b"
         "5",
         "5",
         {N, C}},
        {"other control keys do nothing", "\x01\t\x7", "", {N, N, N}},
        {"characters beyond ASCII do nothing", e_acute + "7", "7", {N, N, C}},
        {"signs and blanks are typed", "+ -", "+ -", {C, C, C}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const KeysRun r = run_line_keys(c.bytes);
        EXPECT_EQ(r.line, c.line);
        EXPECT_EQ(r.effects, c.effects);
    }
}

TEST(LineKeys, TheTerminalsOwnKeysAndTheLongestLine) {
    // A terminal whose erase key is Ctrl-H, kill key Ctrl-X and end key Ctrl-Z.
    const Terminal::EditKeys keys{0x08, 0x18, 0x1a};
    EXPECT_EQ(run_line_keys("123\x08", keys).line, "12");
    EXPECT_EQ(run_line_keys("123\x18", keys).line, "");
    EXPECT_EQ(run_line_keys("\x1a", keys).effects.back(), Effect::End);
    const KeysRun longest = run_line_keys(std::string(longest_key_line + 3, '9'));
    EXPECT_EQ(longest.line, std::string(longest_key_line, '9'));
    EXPECT_EQ(longest.effects.back(), Effect::None);
}

// The console's records of the keys typed, brought to bytes: the same lines as at a terminal.
TEST(LineKeys, TheWindowsConsolesRecordsGiveTheSameLines) {
    struct Case {
        const char* what;
        std::vector<ConsoleKeyRecord> records;
        std::string line;
        Effect last;
    };
    const ConsoleKeyRecord four{true, '4', u'4', 0}, four_up{false, '4', u'4', 0},
        two{true, '2', u'2', 0}, back{true, 0x08, 0x08, 0}, enter{true, 0x0d, u'\r', 0},
        left{true, 0x25, 0, 0}, shift_key{true, 0x10, 0, 0x10}, plus{true, 0xbb, u'+', 0x10},
        ctrl_u{true, 'U', 0x15, 0x0008}, ctrl_z{true, 'Z', 0x1a, 0x0008},
        e_acute{true, 0xde, u'\u00e9', 0};
    const Case cases[] = {
        {"keys going down type, going up nothing",
         {four, four_up, two, {false, '2', u'2', 0}},
         "42",
         Effect::None},
        {"Backspace", {four, two, back}, "4", Effect::Changed},
        {"Enter", {four, enter}, "4", Effect::Enter},
        {"arrows and Shift type nothing", {left, four, shift_key, plus}, "4+", Effect::Changed},
        {"Ctrl-U", {four, two, ctrl_u}, "", Effect::Changed},
        {"Ctrl-Z on an empty line ends, as at the console's prompt", {ctrl_z}, "", Effect::End},
        {"a character beyond ASCII", {e_acute, four}, "4", Effect::Changed},
    };
    const Terminal::EditKeys console{0x08, 0x15, 0x1a};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LineKeys editor(console);
        std::string line;
        Effect last = Effect::None;
        for (const ConsoleKeyRecord& r : c.records)
            if (const std::optional<unsigned char> b = console_line_byte(r))
                last = editor.apply(*b, line);
            else
                last = Effect::None;
        EXPECT_EQ(line, c.line);
        EXPECT_EQ(last, c.last);
    }
}

}  // namespace
}  // namespace numbrook
