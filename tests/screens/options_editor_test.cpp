// The options editor: pages, rows, changing each kind, save, reset and the colour guide.
#include "numbrook/screens/options_editor.hpp"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "numbrook/program/program.hpp"
#include "numbrook/records/default_data.hpp"
#include "support/doubles.hpp"
#include "support/transcript.hpp"

namespace numbrook::testing {
namespace {

// A value as the list shows it: its kind ('b' true/false, 'w' whole, 'r' real, 's' text,
// 'o' other) and its text with the unit.
struct Shown {
    char kind;
    std::string text;
};
using Values = std::array<Shown, setting_count>;

// The defaults of the settings table as the harness holds them; colour off means NoColor true.
Values defaults(bool colour = false) {
    Values v;
    // Each unit is joined to the text here, so 1.5 with the unit "s" becomes "1.5s". A true/false
    // value takes no unit.
    for (std::size_t i = 0; i < setting_count; ++i) {
        const std::string unit(setting_table[i].unit);
        // The lambda takes its argument by value, so T is the exact stored type and the tests on
        // it never overlap. Whatever is not bool, long or double ends at the last return, which
        // gives one fixed text. That holds while row 10, the data folder, is the only default of
        // another type.
        v[i] = std::visit(
            [&](auto d) -> Shown {
                using T = decltype(d);
                if constexpr (std::is_same_v<T, bool>) return {'b', d ? "True" : "False"};
                if constexpr (std::is_same_v<T, long>) return {'w', std::to_string(d) + unit};
                if constexpr (std::is_same_v<T, double>) return {'r', float_text(d) + unit};
                return {'s', "/numbrook/data"};  // the data folder of the harness's root
            },
            setting_table[i].default_value);
    }
    // This must come after the loop, which has already filled the row from the table. The harness
    // runs without colour unless asked, so the value it holds differs from the table's default.
    v[position(SettingKey::NoColor)] = {'b', colour ? "False" : "True"};
    return v;
}

// How the screen is coloured: not at all, the normal palette, or the 16-colour one.
enum class Look { Plain, Normal, Sixteen };

// `normal` and `sixteen` are colour numbers for the two palettes, and the caller passes both.
// Plain returns the bare text with no escape codes, so plain transcripts can be compared as
// ordinary strings.
std::string paint(Look look, const char* normal, const char* sixteen, std::string_view text) {
    if (look == Look::Plain) return std::string(text);
    return fg256(look == Look::Normal ? normal : sixteen, text);
}

// The colour follows the kind, except that true and false have one each, told apart by the text
// "True". Under Look::Plain the kind has no effect, so plain tests may change only the text of a
// row.
std::string value(Look look, const Shown& v) {
    switch (v.kind) {
        case 'b':
            return v.text == "True" ? paint(look, "51", "14", v.text)
                                    : paint(look, "33", "6", v.text);
        case 'w':
            return paint(look, "46", "10", v.text);
        case 'r':
            return paint(look, "207", "13", v.text);
        case 's':
            return paint(look, "208", "3", v.text);
        default:
            // Kind 'o' has the same number in both palettes, so a switch to 16 colours does not
            // alter how such a value looks.
            return paint(look, "15", "15", v.text);
    }
}

std::string row(Look look, const Values& v, int n) {
    // `n` is the number the player types, counted from 1, so the table and the values are read at
    // n - 1. The name may be at most 40 characters: the padding below is an unsigned subtraction.
    const std::string name(setting_table[n - 1].name);
    // Two spaces after a one-digit number and one after a two-digit number make "(9)  " and "(10)
    // " equally wide, so the names line up.
    return "(" + paint(look, "226", "11", std::to_string(n)) + ")" + (n < 10 ? "  " : " ") + name +
           std::string(40 - name.size(), ' ') + " [ " + value(look, v[n - 1]) + " ]";
}

// Items first to last, each after the headers of the section and the part it begins.
std::vector<std::string> items(Look look, const Values& v, int first, int last) {
    std::vector<std::string> out;
    for (int n = first; n <= last; ++n) {
        const SettingEntry& entry = setting_table[n - 1];
        // The entry before comes from the table, not from the page. A page that starts in the
        // middle of a part therefore has no header: with one item per page, item 2 stands alone
        // because item 1 has the same section and part.
        const SettingEntry* before = n > 1 ? &setting_table[n - 2] : nullptr;
        if (!before || before->section != entry.section) {
            out.push_back("+ " + std::string(entry.section) + " +");
            // Forgetting the previous entry makes a new section print its part header again, even
            // if the section before ended in a part of the same name.
            before = nullptr;
        }
        // An empty part gives no line, as in the GUI section, whose rows follow the section header
        // directly.
        if (!entry.part.empty() && (!before || before->part != entry.part))
            out.push_back("  - " + std::string(entry.part));
        out.push_back(row(look, v, n));
    }
    return out;
}

// One drawing of the list with the given body, ending with the prompt and the typed line.
std::string screen(Look look, int page, int total, const std::vector<std::string>& body,
                   const std::string& typed) {
    // The mark has a background as well as a foreground colour, so its escape codes are written
    // out here instead of going through paint.
    const std::string mark = look == Look::Plain
                                 ? "(x,-)"
                                 : std::string("\x1b[38;5;15m\x1b[48;5;") +
                                       (look == Look::Normal ? "196" : "9") + "m(x,-)\x1b[0m";
    std::string s = lines({"", "Options" + std::string(31, ' ') + mark, RULE});
    for (const auto& l : body) s += l + "\n";
    // The typed line belongs to the drawing because the harness echoes input after the prompt. A
    // drawing thus shows the command given at it, and the effect of that command appears in the
    // next one.
    return s + lines({"",
                      "(-) < Page " + std::to_string(page) + " / " + std::to_string(total) +
                          " > (+) | 12 Items",
                      "(s) - Save Change | (r) - Reset to default", RULE, ">> " + typed});
}

// Plain drawings at the default page size 6.
std::string page1(const Values& v, const std::string& typed) {
    return screen(Look::Plain, 1, 2, items(Look::Plain, v, 1, 6), typed);
}
std::string page2(const Values& v, const std::string& typed) {
    return screen(Look::Plain, 2, 2, items(Look::Plain, v, 7, 12), typed);
}
// Plain drawing of all twelve on one page (page size 12).
std::string all(const Values& v, const std::string& typed) {
    return screen(Look::Plain, 1, 1, items(Look::Plain, v, 1, 12), typed);
}

// The item line and prompt of a change.
std::string item_line(const std::string& typed, int n, std::string_view value) {
    // The number is repeated as it was typed while the name comes from `n`: typing 01 gives "(01)"
    // with the name of item 1. The value has no colour here, so coloured tests write this line out
    // themselves.
    return lines({"", "(" + typed + ") " + std::string(setting_table[n - 1].name) + " [ " +
                          std::string(value) + " ]"});
}

const std::string invalid_option = "[Error] Invalid Option\n";
const std::string out_of_range = "[Error] Out of range\n";
// The prompts have no line break, as the echoed answer follows on the same line. Tests add the
// answer and "\n" themselves.
const std::string save_prompt = "Are you sure want to save setting? ( Yes 1 | No 0 ): ";
const std::string reset_prompt = "Are you sure want to reset? ( Yes 1 | No 0 ): ";
const std::string pause = "Press enter key to exit. ";

// Runs the editor directly, without the title menu. The inherited constructors let a test ask for
// a coloured screen with Editor h(true).
struct Editor : ScreenHarness {
    using ScreenHarness::ScreenHarness;
    std::string show(std::vector<std::string> input) {
        console.feed(std::move(input));
        options_editor(app);
        // Leftover input means that the editor closed earlier than the test expected or asked
        // fewer questions, which the transcript alone might not make clear.
        EXPECT_TRUE(console.input.empty()) << "input left over";
        // The text returned is that of this run, so one Editor can be shown several times, as the
        // test of uneditable values does.
        return console.take();
    }
    // Reads the stored file and not the settings in memory, so a test can tell a changed value
    // from a saved one.
    std::string file() const { return disk.content(setting_path); }
};

TEST(OptionsEditor, FirstRowReadsAsDescribed) {
    Editor h;
    const std::string out = h.show({"x"});
    // The row is spelt out because row() takes the name from the same table as the screen. A
    // changed name or width would otherwise move both sides together and go unnoticed.
    EXPECT_NE(out.find("\n(1)  Check Num1 is Greater than Num2          [ True ]\n"),
              std::string::npos);
    EXPECT_TRANSCRIPT(page1(defaults(), "x"), out);
}

// The defaults at the default page size, written out as the player sees them.
TEST(OptionsEditor, DefaultListReadsAsDescribed) {
    Editor h;
    // Names, units, order and headers are literals here, for the same reason as in the test above:
    // the other tests build them from setting_table and would follow a change in it.
    const std::string top = lines({"", "Options                               (x,-)", RULE});
    auto bottom = [](const std::string& footer, const std::string& typed) {
        return lines({"", footer, "(s) - Save Change | (r) - Reset to default", RULE, typed});
    };
    EXPECT_TRANSCRIPT(
        top +
            lines({"+ Gameplay +", "  - Division",
                   "(1)  Check Num1 is Greater than Num2          [ True ]",
                   "(2)  Check Num2 is Greater than Num1          [ False ]",
                   "(3)  Check Answer is 1                        [ True ]", "  - Modifier",
                   "(4)  Max Combo Score                          [ 5 ]",
                   "(5)  Persentage Torrance                      [ 25% ]", "  - Other",
                   "(6)  Pause After Finish Duration              [ 1.5s ]"}) +
            bottom("(-) < Page 1 / 2 > (+) | 12 Items", ">> +") + top +
            lines({"+ GUI +", "(7)  Options Item Display                     [ 6 ]",
                   "(8)  16 Color Mode                            [ False ]", "+ Other +",
                   "(9)  Disable Color                            [ True ]",
                   "(10) Path to data files                       [ /numbrook/data ]",
                   "(11) Confirmation Exit                        [ True ]",
                   "(12) Developer Mode                           [ False ]"}) +
            bottom("(-) < Page 2 / 2 > (+) | 12 Items", ">> x"),
        h.show({"+", "x"}));
}

TEST(OptionsEditor, PagingAtTheDefaultSize) {
    Editor h;
    const Values v = defaults();
    // Refused moves draw the same page again after the error: "-" on page 1, then "+" and "p 3" on
    // page 2 of 2. After that "<", "p 2", "<<", ">>" and "-" go back and forth between the two
    // pages, and "/" leaves as "x" does.
    EXPECT_TRANSCRIPT(page1(v, "-") + out_of_range + page1(v, "+") + page2(v, "+") + out_of_range +
                          page2(v, "p 3") + out_of_range + page2(v, "<") + page1(v, "p 2") +
                          page2(v, "<<") + page1(v, ">>") + page2(v, "-") + page1(v, "/"),
                      h.show({"-", "+", "+", "p 3", "<", "p 2", "<<", ">>", "-", "/"}));
}

TEST(OptionsEditor, PageSizes) {
    // Each case walks through every page with "+" and leaves with "x".
    struct Case {
        SettingValue size;
        std::string shown;
        std::vector<std::pair<int, int>> pages;  // items of each page
        // The last page is filled up with empty lines to the page size. Size 5 splits 12 items
        // into 5, 5 and 2, which leaves 3 empty lines; size 13 leaves 1.
        int empty_on_last;
    };
    std::vector<std::pair<int, int>> one_per_page;
    for (int n = 1; n <= 12; ++n) one_per_page.emplace_back(n, n);
    const std::vector<Case> cases = {
        {Whole(5), "5", {{1, 5}, {6, 10}, {11, 12}}, 3},
        {Whole(12), "12", {{1, 12}}, 0},
        {Whole(13), "13", {{1, 12}}, 1},
        // Below 1: one item per page.
        {Whole(0), "0", one_per_page, 0},
        {Whole(-3), "-3", one_per_page, 0},
        // Read as a whole number: a real is cut, a text parsed.
        {4.9, "4.9", {{1, 4}, {5, 8}, {9, 12}}, 0},
        {std::string("6"), "6", {{1, 6}, {7, 12}}, 0},
        // Far beyond the list: one page, and at most 1000 empty lines.
        {Whole("1" + std::string(30, '0')), "1" + std::string(30, '0'), {{1, 12}}, 1000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("page size " + c.shown);
        Editor h;
        h.set(SettingKey::OptionsItemDis, c.size);
        Values v = defaults();
        // The row shows the value as it is held, not the size used: 4.9 is displayed as 4.9 while
        // the pages hold 4 items.
        v[6] = {std::holds_alternative<Whole>(c.size)    ? 'w'
                : std::holds_alternative<double>(c.size) ? 'r'
                                                         : 's',
                c.shown};
        const int total = static_cast<int>(c.pages.size());
        std::string expected;
        std::vector<std::string> input;
        for (int p = 1; p <= total; ++p) {
            auto body = items(Look::Plain, v, c.pages[p - 1].first, c.pages[p - 1].second);
            if (p == total) body.insert(body.end(), c.empty_on_last, "");
            // The line typed at a drawing is pushed first, so that input.back() below is the text
            // this drawing must end with.
            input.push_back(p == total ? "x" : "+");
            expected += screen(Look::Plain, p, total, body, input.back());
        }
        EXPECT_TRANSCRIPT(expected, h.show(input));
    }
}

TEST(OptionsEditor, PageSizeChangedOnTheLastPage) {
    struct Case {
        std::string size;
        int page, total, first, last;
    };
    // The editor stays on its page number where it can. From page 2, size 12 leaves one page, so
    // the number drops to 1; size 4 makes three pages, so page 2 stays and now shows items 5 to 8.
    for (const Case& c : {Case{"12", 1, 1, 1, 12}, Case{"4", 2, 3, 5, 8}}) {
        SCOPED_TRACE(c.size);
        Editor h;
        Values v = defaults();
        const std::string before = page1(v, "+") + page2(v, "7") + item_line("7", 7, "6") +
                                   "Change Vaule to (int): " + c.size + "\n";
        // Changed only after `before` is built, because the drawings up to the change still show
        // 6.
        v[6].text = c.size;
        EXPECT_TRANSCRIPT(before + screen(Look::Plain, c.page, c.total,
                                          items(Look::Plain, v, c.first, c.last), "x"),
                          h.show({"+", "7", c.size, "x"}));
    }
}

TEST(OptionsEditor, ItemNumbers) {
    struct Case {
        std::string line;
        int item;  // 0: not an item; -1, -2: a refused page command
    };
    // An item is a line of plain digits between 1 and 12. Leading zeros are accepted, but a space,
    // a sign, a fraction or a trailing letter is not, and commands in capitals are unknown. The
    // 20-digit number must be refused like 13 and not wrap round to some item.
    const std::vector<Case> cases = {
        {"0", 0}, {"13", 0}, {"12", 12}, {"1", 1},  {"10", 10},  {"01", 1},
        {"9", 9}, {"1a", 0}, {"2.5", 0}, {" 1", 0}, {"-1", 0},   {"\xef\xbc\x91", 0},
        {"", 0},  {"S", 0},  {"X", 0},   {"p", -1}, {"p 3", -2}, {"99999999999999999999", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("\"" + c.line + "\"");
        Editor h;
        // With all rows on one page, "p 3" is out of range, while "p" without a number is refused
        // as malformed.
        h.set(SettingKey::OptionsItemDis, Whole(12));
        Values v = defaults();
        v[6].text = "12";
        std::string expected = all(v, c.line);
        std::vector<std::string> input = {c.line};
        if (c.item > 0) {
            // Every item here is true/false or text; "x" leaves each unchanged.
            const Shown& shown = v[c.item - 1];
            // No real number is handled here. Row 6 is real by default, so a case for it would
            // first need a "float" branch.
            const char* kind = shown.kind == 'b' ? "boolean" : shown.kind == 'w' ? "int" : "str";
            expected +=
                item_line(c.line, c.item, shown.text) + "Change Vaule to (" + kind + "): x\n";
            input.push_back("x");
        } else {
            expected += c.item == 0    ? invalid_option
                        : c.item == -1 ? "[Error] Invalid Input\n"
                                       : out_of_range;
        }
        // This "x" leaves the list. For an item it is the second one, as the first answered the
        // question about the value.
        input.push_back("x");
        EXPECT_TRANSCRIPT(expected + all(v, "x"), h.show(input));
    }
}

TEST(OptionsEditor, ChangingEachKind) {
    // The prompt follows the kind of the value held now, and the kind never changes.
    struct Case {
        int item;
        SettingValue value;
        Shown before;
        // `error` is the whole line with its break, or empty when the answer is taken or ignored
        // silently. It comes between the answer and the next drawing.
        std::string prompt, answer, error;
        Shown after;
    };
    const std::string int_error = "[Error] Expected a whole number (int)\n";
    const std::string real_error = "[Error] Expected a real number (float)\n";
    const SettingValue path = std::string("/numbrook/data");
    const Shown t{'b', "True"}, f{'b', "False"}, five{'w', "5"}, dur{'r', "1.5s"},
        folder{'s', "/numbrook/data"};
    // For true/false, an unknown answer keeps the value without a message. "0" is tried on a true
    // value and "1" on a false one, so reading them as numbers would show up as a change. For
    // numbers, an empty line or "x" keeps the value silently, while other text that does not parse
    // gives an error. For text, a single space is a real value and is stored.
    const std::vector<Case> cases = {
        {1, true, t, "boolean", "f", "", f},
        {1, true, t, "boolean", "False", "", f},
        {1, true, t, "boolean", "false", "", f},
        {2, false, f, "boolean", "t", "", t},
        {2, false, f, "boolean", "True", "", t},
        {2, false, f, "boolean", "true", "", t},
        {1, true, t, "boolean", "yes", "", t},
        {1, true, t, "boolean", "0", "", t},
        {2, false, f, "boolean", "1", "", f},
        {2, false, f, "boolean", "TRUE", "", f},
        {2, false, f, "boolean", "", "", f},
        {4, Whole(5), five, "int", "12", "", {'w', "12"}},
        {4, Whole(5), five, "int", "-0012", "", {'w', "-12"}},
        {4,
         Whole(5),
         five,
         "int",
         "123456789012345678901234567890",
         "",
         {'w', "123456789012345678901234567890"}},
        {4, Whole(5), five, "int", "x", "", five},
        {4, Whole(5), five, "int", "", "", five},
        {4, Whole(5), five, "int", "2.5", int_error, five},
        {4, Whole(5), five, "int", "lots", int_error, five},
        {5, 25.0, {'r', "25.0%"}, "float", "30", "", {'r', "30.0%"}},
        {6, 1.5, dur, "float", "2.25", "", {'r', "2.25s"}},
        {6, 1.5, dur, "float", "1e3", "", {'r', "1000.0s"}},
        {6, 1.5, dur, "float", "x", "", dur},
        {6, 1.5, dur, "float", "", "", dur},
        {6, 1.5, dur, "float", "soon", real_error, dur},
        {10, path, folder, "str", "C:\\Quiz\\data", "", {'s', "C:\\Quiz\\data"}},
        {10, path, folder, "str", " ", "", {'s', " "}},
        {10, path, folder, "str", "x", "", folder},
        {10, path, folder, "str", "", "", folder},
        {3, std::string("on"), {'s', "on"}, "str", "off", "", {'s', "off"}},
    };
    for (const auto& c : cases) {
        const std::string item = std::to_string(c.item);
        SCOPED_TRACE("item " + item + " answer \"" + c.answer + "\"");
        Editor h;
        h.set(SettingKey::OptionsItemDis, Whole(12));
        // Written by row and not by key, which also allows a value of another kind than the
        // default, such as the text "on" in row 3.
        h.app.setting.value[c.item - 1] = c.value;
        Values v = defaults();
        v[6].text = "12";
        v[c.item - 1] = c.before;
        std::string expected = all(v, item) + item_line(item, c.item, c.before.text) +
                               "Change Vaule to (" + c.prompt + "): " + c.answer + "\n" + c.error;
        v[c.item - 1] = c.after;
        EXPECT_TRANSCRIPT(expected + all(v, "x"), h.show({item, c.answer, "x"}));
    }
}

TEST(OptionsEditor, ValueOfAnotherKindIsShownButNotEdited) {
    Editor h;
    h.set(SettingKey::OptionsItemDis, Whole(12));
    for (const char* json : {"null", "[1, \"a\"]", "{\"b\": 2.0}"}) {
        SCOPED_TRACE(json);
        h.app.setting.value[3] = OtherJson{json};
        Values v = defaults();
        v[6].text = "12";
        v[3] = {'o', json};
        // No question follows the notice, so the next input, "x", already goes to the list and
        // closes it.
        EXPECT_TRANSCRIPT(all(v, "4") + item_line("4", 4, json) +
                              "[Info] This value cannot be edited here.\n" + all(v, "x"),
                          h.show({"4", "x"}));
        // Consumers read the default; the value is unchanged.
        EXPECT_EQ(h.app.setting.whole(SettingKey::MaxComboScore), 5);
        EXPECT_EQ(std::get<OtherJson>(h.app.setting.value[3]).text, json);
    }
}

// Confirmation answers: only "y" and "1" say yes, with no message for the others.
const std::vector<std::pair<std::string, bool>> answers = {
    {"y", true},  {"1", true},    {"n", false}, {"0", false},
    {"Y", false}, {"yes", false}, {"", false},  {" 1", false},
};

TEST(OptionsEditor, SaveWritesTheExactFile) {
    for (const auto& [answer, yes] : answers) {
        SCOPED_TRACE("answer \"" + answer + "\"");
        Editor h;
        h.set(SettingKey::MaxComboScore, Whole(-7));
        h.set(SettingKey::PersentTorrance, 25.0);
        h.set(SettingKey::PathData, std::string("C:\\Quiz\\data"));
        h.set(SettingKey::DevMode, OtherJson{R"([1, "\u00e9"])"});
        Values v = defaults();
        v[3] = {'w', "-7"};
        v[4] = {'r', "25.0%"};
        std::vector<std::string> input = {"s", answer};
        // A confirmed save waits for the enter key, which takes one more line of input. A refused
        // one returns straight to the list and must not consume it.
        if (yes) input.push_back("");
        input.push_back("x");
        EXPECT_TRANSCRIPT(page1(v, "s") + save_prompt + answer + "\n" +
                              (yes ? "Save Setting Complete!\n" + pause + "\n" : "") +
                              page1(v, "x"),
                          h.show(input));
        EXPECT_EQ(h.file(),
                  yes ? R"({"CheckNum1IsGreaterNum2": true, "CheckNum2IsGreaterNum1": false, )"
                        R"("CheckAnsIs1": true, "MaxComboScore": -7, "PersentTorrance": 25.0, )"
                        R"("PauseFinishDur": 1.5, "OptionsItemDis": 6, "16Color": false, )"
                        R"("NoColor": true, "PathData": "C:\\Quiz\\data", "ConfirmExit": true, )"
                        R"("DevMode": [1, "\u00e9"]})"
                      : default_setting_json());
    }
}

// A value that would make the settings file larger than its reader takes is refused with one
// line and the old value kept; what fits is stored, and the saved file reads back.
TEST(OptionsEditor, ValueThatWouldMakeTheFileTooLargeIsRefused) {
    const std::string refused =
        "[Error] Value too long: data/setting.json can hold at most 1048576 bytes\n";
    const std::string path = "/numbrook/data";
    struct Case {
        std::string label;
        int item;
        std::string prompt;
        // The typed value from the room the file has left before the change (0: it is full).
        std::function<std::string(std::size_t room)> typed;
        // Whether the typed value replaces the old one. If not, the refusal is expected and the
        // list shows the old value again.
        bool stored;
        bool fill = false;  // the path first made as long as the file allows
    };
    // The new value takes the place of the old one, so its bytes count as room too. The default 5
    // is one byte, hence room + 1 digits just fit and room + 2 do not. The default path frees its
    // own length in the same way. In a full file even "false" is refused, being five bytes where
    // "true" is four.
    const std::vector<Case> cases = {
        {"a number that just fits", 4, "int",
         [](std::size_t room) { return std::string(room + 1, '9'); }, true},
        {"one digit more", 4, "int", [](std::size_t room) { return std::string(room + 2, '9'); },
         false},
        {"a million digits", 4, "int",
         [](std::size_t) { return "1" + std::string((1 << 20) - 1, '0'); }, false},
        {"a path that just fits", 10, "str",
         [&](std::size_t room) { return std::string(room + path.size(), 'p'); }, true},
        {"a path of 1 MiB", 10, "str", [](std::size_t) { return std::string(1 << 20, 'p'); },
         false},
        {"false, a byte longer than true, in a full file", 1, "boolean",
         [](std::size_t) { return "f"; }, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Editor h;
        // Must be set before any room is measured, since 12 takes one byte more in the file than
        // the default 6.
        h.set(SettingKey::OptionsItemDis, Whole(12));
        Values v = defaults();
        v[6].text = "12";
        if (c.fill) {
            const std::size_t room = max_setting_file - setting_json(h.app.setting).size();
            // Lengthening the path by exactly the room left brings the file to its limit. The room
            // measured again below is then 0.
            v[9].text = std::string(room + path.size(), 'p');
            h.set(SettingKey::PathData, std::string(v[9].text));
        }
        const std::size_t room = max_setting_file - setting_json(h.app.setting).size();
        const std::string typed = c.typed(room);
        const std::string item = std::to_string(c.item);
        std::string expected = all(v, item) + item_line(item, c.item, v[c.item - 1].text) +
                               "Change Vaule to (" + c.prompt + "): " + typed + "\n";
        if (c.stored)
            v[c.item - 1].text = typed;
        else
            expected += refused;
        expected +=
            all(v, "s") + save_prompt + "y\nSave Setting Complete!\n" + pause + "\n" + all(v, "x");
        EXPECT_TRANSCRIPT(expected, h.show({item, typed, "s", "y", "", "x"}));
        // A stored value fills the file to the limit, and so does the prepared path, though its
        // case is refused. In the other refused cases the file stays short by the room measured
        // before the change.
        EXPECT_EQ(h.file().size(), c.stored || c.fill ? max_setting_file : max_setting_file - room);

        // The next start reads every setting back.
        const auto [again, notice] = load_setting(h.files);
        EXPECT_EQ(notice, "");
        EXPECT_EQ(again.get(SettingKey::OptionsItemDis), SettingValue{Whole(12)});
        // The number is compared with what was typed, digit for digit. The path is left out
        // because it is worked out afresh from the folder at each start.
        if (c.item == 4) {
            EXPECT_EQ(whole_text(again.whole(SettingKey::MaxComboScore)), c.stored ? typed : "5");
        }
    }
}

TEST(OptionsEditor, FailedSaveKeepsTheFileAndTheValues) {
    Editor h;
    // Writes are counted from the start of the harness, so this picks the next one, the first
    // save. The save after it goes through.
    h.files.fail_write_number = h.files.writes + 1;
    Values v = defaults();
    const std::string before =
        page1(v, "4") + item_line("4", 4, "5") + "Change Vaule to (int): 8\n";
    // The typed 8 is already in the list before any save. The failed save returns to the list
    // without a pause, so the inputs go from "y" straight to the next "s".
    v[3] = {'w', "8"};
    EXPECT_TRANSCRIPT(before + page1(v, "s") + save_prompt + "y\n" +
                          "[Error] Could not save data/setting.json (Input/output error)\n" +
                          page1(v, "s") + save_prompt + "1\nSave Setting Complete!\n" + pause +
                          "\n" + page1(v, "x"),
                      h.show({"4", "8", "s", "y", "s", "1", "", "x"}));
    EXPECT_EQ(h.app.setting.whole(SettingKey::MaxComboScore), 8);
    EXPECT_NE(h.file().find(R"("MaxComboScore": 8,)"), std::string::npos) << h.file();
}

TEST(OptionsEditor, FailedSaveLeavesTheOldFile) {
    Editor h;
    h.files.fail_write_number = h.files.writes + 1;
    h.show({"4", "8", "s", "y", "x"});
    // Checked in a run with a single save, because the second save in the test above replaces the
    // file before it could be looked at.
    EXPECT_EQ(h.file(), default_setting_json());
    EXPECT_EQ(h.app.setting.whole(SettingKey::MaxComboScore), 8);
}

TEST(OptionsEditor, ResetGivesTheDefaultsButWritesNothing) {
    for (const auto& [answer, yes] : answers) {
        SCOPED_TRACE("answer \"" + answer + "\"");
        Editor h;
        // One value the editor cannot change and one of another kind than its default, to show
        // that a reset replaces both.
        h.set(SettingKey::MaxComboScore, OtherJson{"null"});
        h.set(SettingKey::PersentTorrance, 25.0);
        Values v = defaults();
        v[3] = {'o', "null"};
        v[4] = {'r', "25.0%"};
        std::vector<std::string> input = {"r", answer};
        if (yes) input.push_back("");
        input.push_back("x");
        // The defaults include NoColor off: the next drawing is coloured.
        const std::string after =
            yes ? screen(Look::Normal, 1, 2, items(Look::Normal, defaults(true), 1, 6), "x")
                : page1(v, "x");
        EXPECT_TRANSCRIPT(page1(v, "r") + reset_prompt + answer + "\n" +
                              (yes ? "Reset Setting Complete!\n" + pause + "\n" : "") + after,
                          h.show(input));
        // Before the reset the settings differ from the defaults in these two values and in
        // NoColor, so they are equal exactly when the answer was yes. The reset acts in memory,
        // and the file waits for a save.
        EXPECT_EQ(h.app.setting.value == default_settings("/numbrook").value, yes);
        EXPECT_EQ(h.file(), default_setting_json());
    }
}

TEST(OptionsEditor, ColourGuide) {
    Editor h(true);
    // The typed line is left empty and its line break removed, so the same drawing can be followed
    // by "c" and later by "x". The guide's colours are those value() uses in the normal palette,
    // with true standing for both true and false.
    std::string list = screen(Look::Normal, 1, 2, items(Look::Normal, defaults(true), 1, 6), "");
    list.pop_back();  // up to the prompt
    EXPECT_TRANSCRIPT(
        list + "c\n" +
            lines({"", "Color Guide", RULE, fg256("208", "String"), fg256("46", "Integer"),
                   fg256("207", "Float"), fg256("51", "Booleen"), RULE}) +
            pause + "\n" + list + "x\n",
        h.show({"c", "", "x"}));
}

TEST(OptionsEditor, ColourSettingsActOnTheNextDrawing) {
    Editor h(true);
    // Puts a value of another kind on page 2, so that its colour is checked as well while the
    // palette changes.
    h.set(SettingKey::DevMode, OtherJson{"null"});
    Values v = defaults(true);
    v[11] = {'o', "null"};
    auto page = [&](Look look, const std::string& typed) {
        return screen(look, 2, 2, items(look, v, 7, 12), typed);
    };
    // The question about a setting is still drawn in the old look, and the new one begins with the
    // list after the answer: item 8 is asked in the normal palette, item 9 in the 16-colour one.
    // The last page is plain although 16 Color Mode stays on, so Disable Color wins.
    std::string expected = screen(Look::Normal, 1, 2, items(Look::Normal, v, 1, 6), "+") +
                           page(Look::Normal, "8") + "\n(" + fg256("226", "8") +
                           ") 16 Color Mode [ " + fg256("33", "False") + " ]\n" +
                           "Change Vaule to (boolean): t\n";
    v[7] = {'b', "True"};
    expected += page(Look::Sixteen, "9") + "\n(" + fg256("11", "9") + ") Disable Color [ " +
                fg256("6", "False") + " ]\n" + "Change Vaule to (boolean): t\n";
    v[8] = {'b', "True"};
    expected += page(Look::Plain, "x");
    const std::string out = h.show({"+", "8", "t", "9", "t", "x"});
    EXPECT_TRANSCRIPT(expected, out);
    EXPECT_NE(out.find(fg256("15", "null")), std::string::npos);
}

TEST(OptionsEditor, OpenedFromTheTitleMenu) {
    Harness h;
    h.write_profile(test_profile);
    // The expected texts contain the typed lines, so the console must echo them.
    h.console.echo = true;
    // "o" and "/" each open the editor from the title, and "x" and "/" each bring the player back
    // there. The last "x" then leaves the program, with "1" as the confirmation.
    h.console.feed({"o", "x", "/", "/", "x", "1"});
    EXPECT_EQ(run(h.app), 0);
    std::string list = screen(Look::Normal, 1, 2, items(Look::Normal, defaults(true), 1, 6), "");
    list.pop_back();  // up to the prompt
    const std::string& out = h.console.output;
    EXPECT_NE(out.find("\n>> o\n" + list + "x\n\nNumbrook\n"), std::string::npos) << out;
    EXPECT_NE(out.find("\n>> /\n" + list + "/\n\nNumbrook\n"), std::string::npos) << out;
    EXPECT_EQ(out.substr(out.size() - 5), "Bye!\n");
}

TEST(OptionsEditor, SavedValuesAndKindsAreFoundAtTheNextStart) {
    Harness h;
    h.write_profile(test_profile);
    // The file mixes kinds on purpose: text for a true/false setting and for the page size, a
    // number for 16Color, and null. It has no PathData, which the save below adds.
    const std::string file =
        R"({"CheckNum1IsGreaterNum2": true, "CheckNum2IsGreaterNum1": false, "CheckAnsIs1": "on", )"
        R"("MaxComboScore": null, "PersentTorrance": 25.0, "PauseFinishDur": 1.5, )"
        R"("OptionsItemDis": "6", "16Color": 1, "NoColor": false, "ConfirmExit": true, )"
        R"("DevMode": [1, {"a": "\u00e9"}]})";
    h.disk.put(setting_path, file);
    // Item 7 is chosen from page 1, though it is listed on page 2, so a number works whatever page
    // is shown. Item 4 holds null and asks no question, so "10" is the next item and not an
    // answer.
    h.console.feed({"o", "1", "f", "5", "30.5", "7", "12", "4", "10", "/else/where", "s", "y", "",
                    "x", "x", "1"});
    EXPECT_EQ(run(h.app), 0);
    // Changed values keep their kind: the page size was text and is saved as "12" in quotes.
    EXPECT_EQ(
        h.disk.content(setting_path),
        R"({"CheckNum1IsGreaterNum2": false, "CheckNum2IsGreaterNum1": false, )"
        R"("CheckAnsIs1": "on", "MaxComboScore": null, "PersentTorrance": 30.5, )"
        R"("PauseFinishDur": 1.5, "OptionsItemDis": "12", "16Color": 1, "NoColor": false, )"
        R"("PathData": "/else/where", "ConfirmExit": true, "DevMode": [1, {"a": "\u00e9"}]})");

    // The program started again on the same folder.
    ScriptedConsole console({"x", "1"});
    // A new App on the same files has no state from the first one, so whatever it holds was read
    // from the disk.
    App again{Seams{console, h.clock, h.calendar, h.random, h.files, h.https}};
    EXPECT_EQ(run(again), 0);
    for (std::size_t i = 0; i < setting_count; ++i) {
        SCOPED_TRACE(setting_table[i].file_key);
        if (i == position(SettingKey::PathData)) {
            // Written, but recomputed from the folder at every start.
            EXPECT_EQ(again.setting.value[i], SettingValue{std::string("/numbrook/data")});
        } else {
            EXPECT_EQ(again.setting.value[i].index(), h.app.setting.value[i].index());
            EXPECT_EQ(again.setting.value[i], h.app.setting.value[i]);
        }
    }
    // The loop only shows that both programs agree. These lines fix the values and kinds
    // themselves, so an error common to both would still be found.
    EXPECT_EQ(again.setting.get(SettingKey::PersentTorrance), SettingValue{30.5});
    EXPECT_EQ(again.setting.get(SettingKey::OptionsItemDis), SettingValue{std::string("12")});
    EXPECT_EQ(again.setting.get(SettingKey::Color16), SettingValue{Whole(1)});
    EXPECT_TRUE(std::holds_alternative<OtherJson>(again.setting.get(SettingKey::MaxComboScore)));
    EXPECT_TRUE(std::holds_alternative<OtherJson>(again.setting.get(SettingKey::DevMode)));
}

}  // namespace
}  // namespace numbrook::testing
