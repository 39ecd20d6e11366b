// The colour editor driven by scripted key events and typed lines.
#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <functional>

#include "nb_lib/nb_colorpicker.hpp"
#include "support/doubles.hpp"
#include "support/editor_screen.hpp"
#include "support/transcript.hpp"

namespace numbrook::testing {
namespace {

using nb_lib::Key;
namespace picker = nb_lib::nb_colorpicker;

// Queued typed lines (echoed, as a terminal shows them) and captured output.
struct ScriptedIo : nb_lib::LineIo {
    void write(std::string_view text) override { output += text; }
    std::optional<std::string> read_line() override {
        if (lines.empty()) return std::nullopt;
        std::string l = lines.front();
        lines.pop_front();
        output += l + "\n";
        return l;
    }
    void flush() override { ++flushes; }
    std::deque<std::string> lines;
    std::string output;
    int flushes = 0;
};

struct Editor {
    ScriptedKeys keys;
    ScriptedIo io;
    std::optional<std::string> run(std::string_view entry) {
        return picker::color_editor(entry, keys, io);
    }
};

// Runs the editor from entry with the given events, then accepts with U.
std::string accepted(std::string_view entry, const std::function<void(ScriptedKeys&)>& events) {
    Editor e;
    events(e.keys);
    e.keys.press(Key::U);
    return e.run(entry).value_or("(input ended)");
}

struct EditorCase {
    const char* what;
    const char* entry;
    std::function<void(ScriptedKeys&)> events;
    const char* result;
};

TEST(ColorEditor, ChannelChanges) {
    const std::vector<EditorCase> cases = {
        {"D raises by the step", "800000", [](auto& k) { k.press(Key::D); }, "880000"},
        {"Right raises", "800000", [](auto& k) { k.press(Key::Right); }, "880000"},
        {"A lowers", "800000", [](auto& k) { k.press(Key::A); }, "780000"},
        {"Left lowers", "800000", [](auto& k) { k.press(Key::Left); }, "780000"},
        {"250 + 8 stops at 255", "fa0000", [](auto& k) { k.press(Key::D); }, "ff0000"},
        {"5 - 8 stops at 0", "050000", [](auto& k) { k.press(Key::A); }, "000000"},
        {"held A and D: A wins", "800000",
         [](auto& k) {
             k.hold({Key::A, Key::D});
         },
         "780000"},
        {"a release changes nothing", "800000", [](auto& k) { k.hold({}); }, "800000"},
        {"other keys change nothing", "800000", [](auto& k) { k.press(Key::Other); }, "800000"},
    };
    for (const EditorCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(accepted(c.entry, c.events), c.result);
    }
}

TEST(ColorEditor, StepLimitsAndShiftPrecedence) {
    auto shift_d = [](ScriptedKeys& k, int n) {
        for (int i = 0; i < n; ++i) k.press(Key::D, true);
    };
    auto shift_a = [](ScriptedKeys& k, int n) {
        for (int i = 0; i < n; ++i) k.press(Key::A, true);
    };
    const std::vector<EditorCase> cases = {
        {"Shift+D twice: 16, then 16 again", "100000",
         [&](auto& k) {
             shift_d(k, 2);
             k.press(Key::D);
         },
         "200000"},
        {"Shift+A five times from 16: down to 1", "100000",
         [&](auto& k) {
             shift_d(k, 1);
             shift_a(k, 5);
             k.press(Key::D);
         },
         "110000"},
        {"Shift+Right and Shift+Left are the step keys too", "100000",
         [&](auto& k) {
             k.press(Key::Left, true);
             k.press(Key::Left, true);
             k.press(Key::Right, true);
             k.press(Key::Right);
         },
         "140000"},
        {"Shift+D never changes the channel", "100000", [&](auto& k) { shift_d(k, 3); }, "100000"},
        {"Shift+A never changes the channel", "100000", [&](auto& k) { shift_a(k, 3); }, "100000"},
    };
    for (const EditorCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(accepted(c.entry, c.events), c.result);
    }
}

TEST(ColorEditor, RowSelection) {
    const std::vector<EditorCase> cases = {
        {"S selects green", "808080",
         [](auto& k) {
             k.press(Key::S);
             k.press(Key::D);
         },
         "808880"},
        {"Down twice selects blue", "808080",
         [](auto& k) {
             k.press(Key::Down);
             k.press(Key::Down);
             k.press(Key::D);
         },
         "808088"},
        {"S on the blue row stays", "808080",
         [](auto& k) {
             for (int i = 0; i < 4; ++i) k.press(Key::S);
             k.press(Key::D);
         },
         "808088"},
        {"W on the red row stays", "808080",
         [](auto& k) {
             k.press(Key::W);
             k.press(Key::Up);
             k.press(Key::D);
         },
         "888080"},
        {"S and W together on red: stays", "808080",
         [](auto& k) {
             k.hold({Key::S, Key::W});
             k.press(Key::D);
         },
         "888080"},
        {"S and W together on green: stays", "808080",
         [](auto& k) {
             k.press(Key::S);
             k.hold({Key::S, Key::W});
             k.press(Key::D);
         },
         "808880"},
        {"S and W together on blue: up to green", "808080",
         [](auto& k) {
             k.press(Key::S);
             k.press(Key::S);
             k.hold({Key::S, Key::W});
             k.press(Key::D);
         },
         "808880"},
        {"a row change and a channel change in one event", "808080",
         [](auto& k) {
             k.hold({Key::S, Key::A});
         },
         "807880"},
    };
    for (const EditorCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(accepted(c.entry, c.events), c.result);
    }
}

TEST(ColorEditor, AcceptGivesLowerCaseAndLeaveGivesTheEntry) {
    struct End {
        bool change;  // red lowered by 8 first
        Key key;
        const char* entry;
        const char* result;
    };
    const End cases[] = {
        {false, Key::U, "FF8000", "ff8000"},
        {true, Key::U, "FF8000", "f78000"},
        {true, Key::Space, "FF8000", "f78000"},
        {false, Key::X, "000000", "000000"},
        {true, Key::X, "FF8000", "FF8000"},
        {true, Key::Escape, "aBcDeF", "aBcDeF"},
        {true, Key::Escape, "FF8000xyz", "FF8000xyz"},
    };
    for (const End& c : cases) {
        SCOPED_TRACE(c.entry);
        Editor e;
        if (c.change) e.keys.press(Key::A);
        e.keys.press(c.key);
        EXPECT_EQ(e.run(c.entry), c.result);
        EXPECT_EQ(e.keys.escapes, 1);
        EXPECT_EQ(e.keys.moments.size(), 1u);  // returned on the press, before its release
    }
}

TEST(ColorEditor, WholeTranscript) {
    Editor e;
    e.keys.press(Key::D, true);  // step 16
    e.keys.press(Key::S);        // green
    e.keys.press(Key::A);        // green 0x80 - 16
    e.keys.press(Key::U);
    EXPECT_EQ(e.run("FF8000"), "ff7000");
    const std::string shown = std::string(editor_start) + editor_drawing("FF8000", 0, 8);
    auto again = [](std::string_view hex, int row, int step) {
        return std::string(editor_clear) + editor_drawing(hex, row, step);
    };
    EXPECT_TRANSCRIPT(shown + again("ff8000", 0, 16) + again("ff8000", 0, 16) +
                          again("ff8000", 1, 16) + again("ff8000", 1, 16) + again("ff7000", 1, 16) +
                          again("ff7000", 1, 16),
                      e.io.output);
    EXPECT_EQ(e.keys.waits, 7);
    EXPECT_EQ(e.io.flushes, 7);  // before every wait
}

// The program went on after a stop: the editor is drawn again from the top, as it stands.
TEST(ColorEditor, RedrawDrawsAgainFromTheTop) {
    Editor e;
    e.keys.press(Key::D);
    e.keys.redraw();
    e.keys.press(Key::U);
    EXPECT_EQ(e.run("800000"), "880000");
    EXPECT_TRANSCRIPT(std::string(editor_start) + editor_drawing("800000", 0, 8) +
                          std::string(editor_clear) + editor_drawing("880000", 0, 8) +
                          std::string(editor_clear) + editor_drawing("880000", 0, 8) +
                          std::string(editor_start) + editor_drawing("880000", 0, 8),
                      e.io.output);
}

// How many times the editor was drawn.
std::size_t drawings(const std::string& output) {
    std::size_t n = 0;
    for (std::size_t at = output.find("\nColor Editor\n"); at != std::string::npos;
         at = output.find("\nColor Editor\n", at + 1))
        ++n;
    return n;
}

// Events there at once (a paste) are all acted on before one drawing, and the colour is the
// one that a drawing after every event gives; a hexadecimal answer is drawn before going on.
TEST(ColorEditor, EventsThereAtOnceAreDrawnOnce) {
    auto storm = [](ScriptedKeys& k, int count, std::uint32_t seed) {
        const Key keys[] = {Key::A,    Key::D,    Key::S,     Key::W,    Key::Up,
                            Key::Down, Key::Left, Key::Right, Key::Other};
        std::uint32_t x = seed;
        for (int i = 0; i < count; ++i) {
            x = x * 1664525u + 1013904223u;  // the same keys at every run
            k.press(keys[(x >> 16) % 9], (x >> 8) % 5 == 0);
        }
    };
    auto script = [&](Editor& e) {
        e.io.lines = {"12345g", "00ff80"};
        storm(e.keys, 1000, 1);
        e.keys.press(Key::Hash);  // refused
        storm(e.keys, 500, 2);
        e.keys.press(Key::Three);  // 00ff80
        storm(e.keys, 500, 3);
        e.keys.press(Key::U);
    };
    Editor one, all;
    all.keys.all_read = true;
    script(one);
    script(all);
    const std::optional<std::string> result = one.run("808080");
    EXPECT_EQ(all.run("808080"), result);
    EXPECT_NE(result, "808080");
    EXPECT_EQ(drawings(all.io.output), 3u);             // at the start and after each answer
    EXPECT_EQ(drawings(one.io.output), 1u + 2 * 2002);  // also after every event but U's
    EXPECT_NE(all.io.output.find("[Error] Not a colour: 12345g; type"), std::string::npos);
}

// The output without its escape sequences.
std::string plain_text(const std::string& out) {
    std::string plain;
    for (std::size_t i = 0; i < out.size(); ++i) {
        if (out[i] == '\x1b')
            i = out.find_first_of("mHJlh", i);
        else
            plain += out[i];
    }
    return plain;
}

TEST(ColorEditor, MarkersAndValueColumn) {
    Editor e;
    e.keys.press(Key::X);
    EXPECT_EQ(e.run("000cff"), "000cff");
    EXPECT_TRANSCRIPT(std::string(editor_start) + editor_drawing("000cff", 0, 8), e.io.output);
    auto marks = [](std::size_t cell) {
        std::string m = "   " + std::string(32, ' ') + "\n";
        m[3 + cell] = 'v';
        return m;
    };
    auto bar = [](std::size_t cell) {
        std::string b(32, ' ');
        b[cell] = '|';
        return b;
    };
    // Red 0 on cell 0, green 12 on cell 1 (the tie of 4 and -4 goes to the later cell), blue
    // 255 on cell 31; the values are padded to three columns.
    EXPECT_NE(plain_text(e.io.output)
                  .find(marks(0) + "-> " + bar(0) + " R 0   | 00  \n" + marks(1) + "   " + bar(1) +
                        " G 12  | 0c  \n" + marks(31) + "   " + bar(31) + " B 255 | ff  \n"),
              std::string::npos)
        << plain_text(e.io.output);

    Editor mid;
    mid.keys.press(Key::X);
    mid.run("808080");
    EXPECT_NE(plain_text(mid.io.output).find(marks(15) + "-> " + bar(15) + " R 128 | 80  \n"),
              std::string::npos);
}

TEST(ColorEditor, MarkerCellOfEveryValue) {
    for (long c = 0; c <= 255; ++c) {
        std::vector<long> diffs;
        for (long i = 0; i < 32; ++i) diffs.push_back(c - 8 * (i + 1));
        EXPECT_EQ(picker::find_min(diffs), static_cast<std::size_t>(std::max(0L, (c + 4) / 8 - 1)))
            << c;
    }
    EXPECT_EQ(picker::find_min({}), 0u);
    EXPECT_EQ(picker::find_min({5}), 0u);
    EXPECT_EQ(picker::find_min({4, -4, -12}), 1u);  // a tie goes to the later element
}

TEST(ColorEditor, HexadecimalEntry) {
    struct Entry {
        Key key;
        const char* typed;
        const char* result;
        bool refused;
    };
    const Entry cases[] = {
        {Key::Hash, "00ff7A", "00ff7a", false},   {Key::Three, "ABCDEF", "abcdef", false},
        {Key::Hash, "123456zz", "123456", false}, {Key::Hash, "12345", "ff8000", true},
        {Key::Hash, "12345g", "ff8000", true},    {Key::Hash, "", "ff8000", true},
        {Key::Hash, "+f+f+f", "ff8000", true},    {Key::Hash, " fff00", "ff8000", true},
        {Key::Hash, "#00ff7A", "00ff7a", false},  {Key::Three, "#123456zz", "123456", false},
        {Key::Hash, "#12345", "ff8000", true},    {Key::Hash, "##123456", "ff8000", true},
        {Key::Hash, "#", "ff8000", true},         {Key::Hash, "1234#56", "ff8000", true},
    };
    for (const Entry& c : cases) {
        SCOPED_TRACE(c.typed);
        Editor e;
        e.io.lines = {c.typed};
        e.keys.press(c.key);
        e.keys.press(Key::U);
        EXPECT_EQ(e.run("ff8000"), c.result);
        const std::string error = c.refused ? "[Error] Not a colour: " + std::string(c.typed) +
                                                  "; type six hex digits, as ff8800 or #ff8800\n"
                                            : "";
        EXPECT_TRANSCRIPT(std::string(editor_start) + editor_drawing("ff8000", 0, 8) +
                              "Insert HEX Color Code : " + c.typed + "\n" +
                              std::string(editor_clear) + std::string(editor_clear) +
                              editor_drawing(c.result, 0, 8) + error + std::string(editor_clear) +
                              editor_drawing(c.result, 0, 8),
                          e.io.output);
        EXPECT_EQ(e.keys.escapes, 2);  // before the prompt and before returning
    }
}

TEST(ColorEditor, RefusedAnswerIsShownWithoutControlCharacters) {
    Editor e;
    e.io.lines = {"\x1b[2Jzz\x7f"};
    e.keys.press(Key::Hash);
    e.keys.press(Key::X);
    EXPECT_EQ(e.run("ff8000"), "ff8000");
    EXPECT_NE(e.io.output.find("[Error] Not a colour: ?[2Jzz?; type"), std::string::npos);
}

TEST(ColorEditor, WithoutATerminalTheColourIsKept) {
    Editor e;
    e.keys.is_terminal = false;
    e.keys.press(Key::D);
    EXPECT_EQ(e.run("FF8000"), "FF8000");
    EXPECT_EQ(e.io.output,
              "[Error] Cannot read keys: standard input is not a terminal; the colour is kept\n");
    EXPECT_EQ(e.keys.waits, 0);
    EXPECT_EQ(e.keys.escapes, 0);
}

TEST(ColorEditor, EndOfInputEndsTheEditor) {
    Editor keys_end;
    keys_end.keys.press(Key::D);
    EXPECT_EQ(keys_end.run("ff8000"), std::nullopt);
    EXPECT_EQ(keys_end.keys.waits, 3);

    Editor line_end;  // no line for the hexadecimal prompt
    line_end.keys.press(Key::Hash);
    EXPECT_EQ(line_end.run("ff8000"), std::nullopt);
    EXPECT_EQ(line_end.keys.escapes, 1);
    EXPECT_TRUE(line_end.io.output.ends_with("Insert HEX Color Code : "));
}

TEST(ColorEditor, Helpers) {
    EXPECT_EQ(picker::rgb_to_hex("255;128;0"), "ff8000");
    EXPECT_EQ(picker::rgb_to_hex("0;0;0"), "000000");
    EXPECT_EQ(picker::rgb_to_hex("1;2;3"), "010203");
    EXPECT_EQ(picker::rgb_to_hex("300;-1;x"), "ff0000");
    EXPECT_EQ(picker::rgb_to_hex(""), "000000");

    EXPECT_EQ(picker::spacer("0", 3), "0  ");
    EXPECT_EQ(picker::spacer("255", 3), "255");
    EXPECT_EQ(picker::spacer("1234", 3), "1234");
    EXPECT_EQ(picker::spacer("", 3), " ");
    EXPECT_EQ(picker::spacer("", 0), " ");
    EXPECT_EQ(picker::spacer("\xc2\xb1", 2), "\xc2\xb1 ");

    EXPECT_EQ(picker::col("x", "rgb 1;2;3"), "\x1b[38;2;1;2;3mx\x1b[0m");
    EXPECT_EQ(picker::col("x", "256 15", "256 196"), "\x1b[38;5;15m\x1b[48;5;196mx\x1b[0m");
    EXPECT_EQ(picker::col("x", {}, "rgb 0;0;0"), "\x1b[48;2;0;0;0mx\x1b[0m");
    EXPECT_EQ(picker::col("x"), "x\x1b[0m");
    EXPECT_EQ(picker::col("x", "red", "rgb 1;2;3m\x1b[2J"), "x\x1b[0m");

    ScriptedIo io;
    picker::clear_screen(io);
    EXPECT_EQ(io.output, "\x1b[J\x1b[H");
}

}  // namespace
}  // namespace numbrook::testing
