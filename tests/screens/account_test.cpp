// The Account and Customize Account screens, as whole transcripts.
#include "numbrook/screens/account.hpp"

#include <gtest/gtest.h>

#include "numbrook/program/program.hpp"
#include "support/doubles.hpp"
#include "support/editor_screen.hpp"
#include "support/transcript.hpp"

namespace numbrook::testing {
namespace {

using nb_lib::Key;

// A title left-justified in 38 columns and the exit mark (colours are off).
std::string exit_title(const std::string& title) {
    return title + std::string(38 - title.size(), ' ') + "(x,-)";
}

const std::string level_line = "Lv 0 [--------------------] ( 0 / 10 )";

std::string account(const std::string& typed, const std::string& name = "Tester",
                    const std::string& country = "Thailand") {
    return lines({"", exit_title("Account"), RULE, name, country, level_line, "",
                  "(c) - Customize Account", RULE, ">> " + typed});
}

struct Shown {
    std::string name = "Tester", country = "Thailand", fg = "ffffff", bg = "000000";
};

std::string customize(const std::string& typed, const Shown& s = {}) {
    return lines({"", exit_title("Customize Account"), RULE, s.name, s.country, "",
                  "(n) - Change Name", "(c) - Change Country", "(1) - Foreground Color #" + s.fg,
                  "(2) - Background Color #" + s.bg, RULE, ">> " + typed});
}

std::string ask_name(const std::string& name, const std::string& answer) {
    return lines({"Change the name to : " + name, "Are you sure you want this name? ( " + name +
                                                      " ) ( Yes 1 | No 0 ) : " + answer});
}

const std::string invalid_line = "[Error] Invalid Input\n";
const std::string two_countries =
    R"([{"name": "Aland", "code": "AX"}, {"name": "Brazil", "code": "BR"}])";

std::string country_list(const std::string& typed) {
    return lines({"", exit_title("Select your country"), RULE, "(0) AX Aland", "(1) BR Brazil", "",
                  "", "", "", "", "", "", "", "", "(-) < Page 1 / 1 > (+) | 2 Items", RULE,
                  ">> " + typed});
}

struct AccountTest : ::testing::Test {
    ScreenHarness h;
    std::string run(std::vector<std::string> input) {
        h.console.feed(std::move(input));
        account_screen(h.app);
        EXPECT_TRUE(h.console.input.empty()) << "input left over";
        EXPECT_TRUE(h.keys.moments.empty()) << "key events left over";
        return h.console.output;
    }
    std::string profile() { return h.disk.content("data/user_data.txt"); }
};

TEST_F(AccountTest, AccountScreenLeavesWithoutWriting) {
    for (std::string leave : {"x", "-"}) {
        SCOPED_TRACE(leave);
        h.console.output.clear();
        EXPECT_TRANSCRIPT(
            account("z") + invalid_line + account("C") + invalid_line + account(leave),
            run({"z", "C", leave}));
    }
    EXPECT_EQ(h.files.writes, 0);
}

TEST_F(AccountTest, NewProfileColoursAndLeavingWritesTheProfile) {
    h.write_profile(std::string(test_profile) + "line six\nline seven");
    for (std::string leave : {"x", "-"}) {
        SCOPED_TRACE(leave);
        h.console.output.clear();
        EXPECT_TRANSCRIPT(
            account("c") + customize("?") + invalid_line + customize(leave) + account("x"),
            run({"c", "?", leave, "x"}));
        EXPECT_EQ(profile(), std::string(test_profile) + "line six\nline seven");
    }
    EXPECT_EQ(h.files.writes, 2);  // once per leaving, changed or not
}

TEST_F(AccountTest, NameConfirmationAnswers) {
    struct Case {
        std::vector<std::string> typed;  // after "n"
        std::string dialogue;
        std::string name;
    };
    const std::vector<Case> cases = {
        {{"Ann", "1"}, ask_name("Ann", "1"), "Ann"},
        {{"Ann", "y"}, ask_name("Ann", "y"), "Ann"},
        {{"Ann", "0"}, ask_name("Ann", "0"), "Tester"},
        {{"Ann", "n"}, ask_name("Ann", "n"), "Tester"},
        {{"Ann", "Y", "Bob", "1"},
         ask_name("Ann", "Y") + invalid_line + ask_name("Bob", "1"),
         "Bob"},
        {{"Ann", "yes", "Bob", "n"},
         ask_name("Ann", "yes") + invalid_line + ask_name("Bob", "n"),
         "Tester"},
        {{"Ann", "", "Cy Do", " 1", "Ann", "1"},
         ask_name("Ann", "") + invalid_line + ask_name("Cy Do", " 1") + invalid_line +
             ask_name("Ann", "1"),
         "Ann"},
        {{"", "1"}, ask_name("", "1"), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dialogue);
        h.app.player->name = "Tester";
        h.console.output.clear();
        std::vector<std::string> input = {"c", "n"};
        input.insert(input.end(), c.typed.begin(), c.typed.end());
        input.insert(input.end(), {"x", "x"});
        Shown after;
        after.name = c.name;
        EXPECT_TRANSCRIPT(account("c") + customize("n") + c.dialogue + customize("x", after) +
                              account("x", c.name),
                          run(input));
        EXPECT_EQ(profile(), c.name + "\n0\nThailand\n255;255;255\n0;0;0\n");
    }
}

// End of input (or Ctrl-C) after a change was confirmed writes it before the program ends;
// without a confirmed change nothing is written.
TEST(AccountEndOfInput, ConfirmedChangeIsWrittenBeforeTheEnd) {
    struct Case {
        std::vector<std::string> typed;  // after "c"
        std::string dialogue;            // after the first drawing of Customize Account
        Shown after;
        std::string profile;  // "" when nothing is written
    };
    Shown ann, brazil, red;
    ann.name = "Ann";
    brazil.country = "Brazil";
    red.bg = "080000";
    const std::string kept = "\nline six";
    const std::vector<Case> cases = {
        {{"n", "Ann", "1"},
         customize("n") + ask_name("Ann", "1"),
         ann,
         "Ann\n0\nThailand\n255;255;255\n0;0;0" + kept},
        {{"c", "1", "1"},
         customize("c") + country_list("1") +
             "Are you sure you want this country? ( Brazil ) ( Yes 1 | No 0 ) : 1\n",
         brazil,
         "Tester\n0\nBrazil\n255;255;255\n0;0;0" + kept},
        {{"2"},
         customize("2") + std::string(editor_start) + editor_drawing("000000", 0, 8) +
             std::string(editor_clear) + editor_drawing("080000", 0, 8) +
             std::string(editor_clear) + editor_drawing("080000", 0, 8),
         red,
         "Tester\n0\nThailand\n255;255;255\n8;0;0" + kept},
        {{"n", "Ann", "0"}, customize("n") + ask_name("Ann", "0"), Shown{}, ""},
        {{"n", "Ann", "1", "n", "Tester", "1"},
         customize("n") + ask_name("Ann", "1") + customize("n", ann) + ask_name("Tester", "1"),
         Shown{},
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dialogue);
        ScreenHarness h;
        h.write_profile(std::string(test_profile) + "line six");
        h.disk.put("data/country.json", two_countries);
        h.keys.press(Key::D);  // for the colour editor: red up by 8, accepted
        h.keys.hold({Key::U});
        std::vector<std::string> input = {"c"};
        input.insert(input.end(), c.typed.begin(), c.typed.end());
        h.console.feed(input);
        EXPECT_THROW(account_screen(h.app), EndOfInput);
        std::string last = customize("", c.after);
        last.pop_back();  // the prompt that met the end of input
        EXPECT_TRANSCRIPT(account("c") + c.dialogue + last, h.console.output);
        if (c.profile.empty()) {
            EXPECT_EQ(h.files.writes, 0);
            EXPECT_EQ(h.disk.content("data/user_data.txt"), std::string(test_profile) + "line six");
        } else {
            EXPECT_EQ(h.disk.content("data/user_data.txt"), c.profile);
        }
    }
}

// A name is one line of the profile: a carriage return in it is refused with one line.
TEST_F(AccountTest, NameWithALineBreakIsRefused) {
    EXPECT_TRANSCRIPT(account("c") + customize("n") + "Change the name to : Ann\rX\n" +
                          "[Error] A name cannot hold a line break\n" + customize("x") +
                          account("x"),
                      run({"c", "n", "Ann\rX", "x", "x"}));
    EXPECT_EQ(h.app.player->name, "Tester");
    EXPECT_EQ(profile(), test_profile);
}

// Names, countries and codes from the files are printed with their control characters shown
// as U+FFFD; a listed country's line breaks are removed before it is stored.
TEST_F(AccountTest, TextsFromTheFilesCannotControlTheTerminal) {
    const std::string edited = "Te\x1b[2Jster\n0\nThai\x07land\n255;255;255\n0;0;0\n";
    h.write_profile(edited);
    h.app.player = parse_profile(edited).player;
    h.disk.put("data/country.json", R"([{"name": "Middle\r\nEarth", "code": "\u001b]0;t\u0007"}])");
    Shown before;
    before.name = "Te\uFFFD[2Jster";
    before.country = "Thai\uFFFDland";
    Shown after = before;
    after.country = "MiddleEarth";
    const std::string list =
        lines({"", exit_title("Select your country"), RULE,
               "(0) \uFFFD]0;t\uFFFD Middle\uFFFD\uFFFDEarth", "", "", "", "", "", "", "", "", "",
               "", "(-) < Page 1 / 1 > (+) | 1 Items", RULE, ">> 0"});
    const std::string out = run({"c", "c", "0", "1", "x", "x"});
    EXPECT_TRANSCRIPT(
        account("c", before.name, before.country) + customize("c", before) + list +
            "Are you sure you want this country? ( MiddleEarth ) ( Yes 1 | No 0 ) : 1\n" +
            customize("x", after) + account("x", after.name, after.country),
        out);
    EXPECT_EQ(h.app.player->country, "MiddleEarth");
    EXPECT_EQ(profile(), "Te\x1b[2Jster\n0\nMiddleEarth\n255;255;255\n0;0;0\n");
}

TEST_F(AccountTest, CountryKeptWhenTheSelectorIsLeftAndChangedWhenChosen) {
    h.disk.put("data/country.json", two_countries);
    Shown brazil;
    brazil.country = "Brazil";
    EXPECT_TRANSCRIPT(account("c") + customize("c") + country_list("x") + customize("c") +
                          country_list("1") +
                          "Are you sure you want this country? ( Brazil ) ( Yes 1 | No 0 ) : 1\n" +
                          customize("-", brazil) + account("x", "Tester", "Brazil"),
                      run({"c", "c", "x", "c", "1", "1", "-", "x"}));
    EXPECT_EQ(profile(), "Tester\n0\nBrazil\n255;255;255\n0;0;0\n");
}

TEST_F(AccountTest, ColoursGoThroughTheEditor) {
    // The editor returns on a key's press; its release is never waited for.
    h.keys.hold({Key::X});  // foreground: left at once, the same colour stored again
    h.keys.press(Key::D);   // background: red up by 8, accepted
    h.keys.hold({Key::U});
    Shown after;
    after.bg = "080000";
    // The editor is coloured although the settings turn colours off.
    EXPECT_TRANSCRIPT(
        account("c") + customize("1") + std::string(editor_start) + editor_drawing("ffffff", 0, 8) +
            customize("2") + std::string(editor_start) + editor_drawing("000000", 0, 8) +
            std::string(editor_clear) + editor_drawing("080000", 0, 8) + std::string(editor_clear) +
            editor_drawing("080000", 0, 8) + customize("x", after) + account("x"),
        run({"c", "1", "2", "x", "x"}));
    EXPECT_EQ(profile(), "Tester\n0\nThailand\n255;255;255\n8;0;0\n");
    EXPECT_EQ(h.keys.escapes, 2);
}

TEST_F(AccountTest, NameIsDrawnInTheNewColours) {
    h.set(SettingKey::NoColor, false);
    h.keys.press(Key::A);
    h.keys.hold({Key::U});
    const std::string out = run({"c", "1", "x", "x"});
    const std::string before = "\x1b[38;2;255;255;255m\x1b[48;2;0;0;0mTester\x1b[0m\n";
    const std::string after = "\x1b[38;2;247;255;255m\x1b[48;2;0;0;0mTester\x1b[0m\n";
    EXPECT_NE(out.find(before), std::string::npos);
    EXPECT_NE(out.find(after + "Thailand\n\n(n) - Change Name"), std::string::npos) << out;
    EXPECT_EQ(h.app.player->col_fg, "247;255;255");
}

TEST_F(AccountTest, WithoutATerminalTheColourIsKept) {
    h.keys.is_terminal = false;
    EXPECT_TRANSCRIPT(
        account("c") + customize("1") +
            "[Error] Cannot read keys: standard input is not a terminal; the colour is kept\n" +
            customize("x") + account("x"),
        run({"c", "1", "x", "x"}));
    EXPECT_EQ(profile(), test_profile);
}

TEST_F(AccountTest, HandEditedColourLinesAreShownAsTheDefaults) {
    const std::string edited = "Tester\n0\nThailand\n300;0;0\nblue\nkept\n";
    h.write_profile(edited);
    h.app.player = parse_profile(edited).player;
    h.keys.hold({Key::X});
    EXPECT_TRANSCRIPT(account("c") + customize("1") + std::string(editor_start) +
                          editor_drawing("ffffff", 0, 8) + customize("x") + account("x"),
                      run({"c", "1", "x", "x"}));
    EXPECT_EQ(profile(), "Tester\n0\nThailand\n255;255;255\n0;0;0\nkept\n");
}

// A colour held in memory that is not "{R};{G};{B}" is shown, and opens the editor, as its own
// default: white for the foreground, black for the background.
TEST_F(AccountTest, MalformedColoursAreTheirOwnDefaults) {
    h.app.player->col_fg = "red";
    h.app.player->col_bg = "1;2";
    h.keys.hold({Key::X});  // each editor left at once, its colour stored as it opened
    h.keys.hold({Key::X});
    EXPECT_TRANSCRIPT(account("c") + customize("1") + std::string(editor_start) +
                          editor_drawing("ffffff", 0, 8) + customize("2") +
                          std::string(editor_start) + editor_drawing("000000", 0, 8) +
                          customize("x") + account("x"),
                      run({"c", "1", "2", "x", "x"}));
    EXPECT_EQ(profile(), "Tester\n0\nThailand\n255;255;255\n0;0;0\n");
}

TEST_F(AccountTest, FailedWriteKeepsTheOldFileAndSaysSo) {
    h.files.fail_write_number = 1;
    Shown after;
    after.name = "Ann";
    EXPECT_TRANSCRIPT(account("c") + customize("n") + ask_name("Ann", "1") + customize("x", after) +
                          "[Error] Could not write data/user_data.txt (Input/output error); the "
                          "old file is kept and the changes last for this run only\n" +
                          account("x", "Ann"),
                      run({"c", "n", "Ann", "1", "x", "x"}));
    EXPECT_EQ(profile(), test_profile);
    EXPECT_EQ(h.app.player->name, "Ann");
}

TEST_F(AccountTest, EndOfInputInTheEditorEndsWithoutWriting) {
    h.console.feed({"c", "1"});
    EXPECT_THROW(account_screen(h.app), EndOfInput);
    EXPECT_EQ(h.keys.waits, 1);
    EXPECT_EQ(h.files.writes, 0);
}

// From the title menu: "c" or "++" opens the account, and the menu shows the changes.
TEST(AccountFromTitle, TitleMenuShowsTheChanges) {
    for (std::string open : {"c", "++"}) {
        SCOPED_TRACE(open);
        Harness h;
        h.write_profile(test_profile);
        h.console.feed({open, "c", "n", "Ann", "1", "x", "x", "x", "1"});
        EXPECT_EQ(run(h.app), 0);
        const std::string account_line = "(c ,++) - Account | ";
        const std::string out = h.console.output;
        const std::size_t first = out.find(account_line +
                                           "\x1b[38;2;255;255;255m\x1b[48;2;0;0;0m"
                                           "Tester\x1b[0m");
        const std::size_t last = out.rfind(account_line +
                                           "\x1b[38;2;255;255;255m\x1b[48;2;0;0;0m"
                                           "Ann\x1b[0m");
        EXPECT_NE(first, std::string::npos);
        EXPECT_NE(last, std::string::npos);
        EXPECT_LT(first, last);
        EXPECT_NE(out.find("Customize Account"), std::string::npos);
        EXPECT_EQ(h.disk.content("data/user_data.txt"), "Ann\n0\nThailand\n255;255;255\n0;0;0\n");
    }
}

}  // namespace
}  // namespace numbrook::testing
