// The start-up, the title menu and the exit confirmation, as whole transcripts.
#include <gtest/gtest.h>

#include "numbrook/program/program.hpp"
#include "numbrook/records/default_data.hpp"
#include "support/doubles.hpp"
#include "support/transcript.hpp"

namespace numbrook::testing {
namespace {

// The account line draws the name in 24-bit colour, white on black, and resets straight after it
// so that the level text keeps its own colour.
const std::string name_col = "\x1b[38;2;255;255;255m\x1b[48;2;0;0;0mTester\x1b[0m";

// The text ends at the prompt without a line feed, because this harness does not echo what is
// typed. Whatever the program prints next therefore follows ">> " directly in the expected
// transcripts.
std::string title_screen(const std::string& account = name_col + "  Lv " + fg256("46", "0")) {
    return lines({"", "Numbrook", RULE, "(s , +) - Play", "(c ,++) - Account | " + account, "",
                  "(o , /) - Options", "(u ,//) - Check for Update", "(a , *) - About", "",
                  "(x , -) - Exit", "", "V.0.4.23 Alpha", RULE}) +
           ">> ";
}

std::string confirmation() {
    return lines({"", "Confirmation", RULE, "        Are you sure want to quit?",
                  std::string(14, ' ') + fg256("46", "Yes 1") + " | " + fg256("196", "No 0") + " ",
                  RULE}) +
           ">> ";
}

// Settings file with one member's JSON value replaced.
std::string settings_with(const std::string& key, const std::string& json_value) {
    std::string s(default_setting_json());
    // The needle includes the colon and one space, so it matches only the exact spacing of the
    // default text. The key must occur there, as the result of the search is not checked.
    std::string needle = "\"" + key + "\": ";
    auto at = s.find(needle) + needle.size();
    // The value runs to the next comma or closing brace, which suits numbers, booleans and plain
    // strings but not lists or text with a comma. For `"K": false,` the five characters of false
    // are replaced and the comma stays.
    auto end = s.find_first_of(",}", at);
    return s.replace(at, end - at, json_value);
}

// Runs the whole program over files in memory. The constructor only prepares the profile and the
// input, so a test can still replace files before it calls run_app, which starts the program.
struct TitleHarness : Harness {
    explicit TitleHarness(std::vector<std::string> input) {
        write_profile(test_profile);
        console.feed(std::move(input));
    }
    std::string run_app() {
        // Every script must end with exit code 0, also one that runs out of input. The check is
        // not fatal, so the transcript is still compared after a wrong code.
        EXPECT_EQ(run(app), 0);
        return console.output;
    }
};

TEST(TitleMenu, ExitThroughConfirmation) {
    TitleHarness h({"x", "1"});
    EXPECT_TRANSCRIPT(title_screen() + confirmation() + "Bye!\n", h.run_app());
}

TEST(TitleMenu, ConfirmationAnswers) {
    struct Case {
        std::string answer;
        bool ends;
        bool error;
    };
    // Upper case is accepted for Y and N but not for X, and the answer is not trimmed, so " y" is
    // an error.
    const Case cases[] = {{"1", true, false},   {"y", true, false},  {"Y", true, false},
                          {"x", true, false},   {"0", false, false}, {"n", false, false},
                          {"N", false, false},  {"X", false, true},  {"2", false, true},
                          {"yes", false, true}, {" y", false, true}, {"", false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE("answer \"" + c.answer + "\"");
        TitleHarness h({"x", c.answer});
        std::string expected = title_screen() + confirmation();
        // Only a yes uses up the script with a goodbye. After a no or an error the program asks
        // again, finds no more input and ends with a bare line feed: "0" gives title,
        // confirmation, title, "\n".
        if (c.ends)
            expected += "Bye!\n";
        else if (c.error)
            expected += "[Error] Invalid Input\n" + confirmation() + "\n";
        else
            expected += title_screen() + "\n";
        EXPECT_TRANSCRIPT(expected, h.run_app());
    }
}

TEST(TitleMenu, ConfirmExitSetting) {
    // Only the boolean true or the number 1 asks for confirmation.
    struct Case {
        std::string value;
        bool asks;
    };
    // The number is compared by value, so 1.0 asks as 1 does, while the string "true" and the
    // number 2 do not.
    const Case cases[] = {{"true", true},      {"1", true},  {"1.0", true}, {"false", false},
                          {"\"true\"", false}, {"2", false}, {"0", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE("ConfirmExit " + c.value);
        // The "1" answers the confirmation where there is one. In the other cases the program has
        // ended before reading it.
        TitleHarness h({"-", "1"});
        h.disk.put("data/setting.json", settings_with("ConfirmExit", c.value));
        std::string expected = title_screen() + (c.asks ? confirmation() : "") + "Bye!\n";
        EXPECT_TRANSCRIPT(expected, h.run_app());
    }
}

TEST(TitleMenu, OnlyExactCommandsCount) {
    // Near misses of real commands: surrounding spaces, upper case, the label instead of the key,
    // an empty line and a doubled sign.
    for (std::string cmd : {" s", "S", "play", "x ", "", "--"}) {
        SCOPED_TRACE("command \"" + cmd + "\"");
        TitleHarness h({cmd});
        EXPECT_TRANSCRIPT(title_screen() + "[Error] Invalid Input\n" + title_screen() + "\n",
                          h.run_app());
    }
}

TEST(TitleMenu, UpdateCheckAndAboutOpenAndReturn) {
    struct Case {
        std::string cmd, leave, title;
    };
    const std::string update_title =
        "Check For Update                      \x1b[38;5;15m\x1b[48;5;196m(x,-)\x1b[0m\n";
    // The update screen is left with one of its own commands, the About screen with an empty line.
    // Both spellings of each menu command are tried.
    for (const Case& c : {Case{"u", "x", update_title}, Case{"//", "-", update_title},
                          Case{"a", "", "About\n"}, Case{"*", "", "About\n"}}) {
        SCOPED_TRACE("command " + c.cmd);
        TitleHarness h({c.cmd, c.leave});
        std::string out = h.run_app();
        auto first = title_screen();
        // This must be a fatal check: with output shorter than the title screen, the substr below
        // would throw.
        ASSERT_EQ(out.substr(0, first.size()), first);
        std::string rest = out.substr(first.size());
        // Searching backwards from position 0 can only match at the very start, so this tests that
        // the opened screen comes directly after the prompt.
        EXPECT_EQ(rest.rfind("\n" + c.title + std::string(RULE) + "\n", 0), 0u) << rest;
        // A second title screen in the remaining output shows that the opened screen was left and
        // the menu drawn again.
        EXPECT_NE(rest.find(title_screen()), std::string::npos);
    }
}

TEST(TitleMenu, NoColorShowsPlainAccountLine) {
    TitleHarness h({"x", "1"});
    h.disk.put("data/setting.json", settings_with("NoColor", "true"));
    std::string out = h.run_app();
    EXPECT_NE(out.find("(c ,++) - Account | Tester  Lv 0\n"), std::string::npos) << out;
    // No escape byte may occur anywhere, which covers the confirmation as well as the title
    // screen.
    EXPECT_EQ(out.find('\x1b'), std::string::npos);
}

TEST(TitleMenu, LevelColourFollowsTheProfile) {
    TitleHarness h({"x", "1"});
    // Replaces the profile written by the constructor. Its second line, 680, must show as level 10
    // in colour 51, where the default profile shows level 0 in colour 46.
    h.write_profile("Ann\n680\nThailand\n1;2;3\n4;5;6\n");
    std::string out = h.run_app();
    EXPECT_NE(out.find("(c ,++) - Account | \x1b[38;2;1;2;3m\x1b[48;2;4;5;6mAnn\x1b[0m  Lv " +
                       fg256("51", "10") + "\n"),
              std::string::npos);
}

TEST(StartUp, EndOfInputEndsCleanly) {
    TitleHarness h({});
    EXPECT_TRANSCRIPT(title_screen() + "\n", h.run_app());
}

TEST(StartUp, EmptyFolderGetsItsDataFiles) {
    // Declared first so that it is destroyed last, after the objects that work in the folder.
    TempDir dir;
    ScriptedConsole console({"x", "1"});
    FakeClock clock;
    FixedCalendar calendar;
    SeededRandom random;
    DiskFiles files(dir.path());
    FakeHttps https;
    App app(Seams{console, clock, calendar, random, files, https});
    // The wizard needs answers: stop at end of input once it starts.
    console.input.clear();
    EXPECT_EQ(run(app), 0);
    EXPECT_TRUE(dir.exists("saves"));
    EXPECT_EQ(dir.read("data/preset_data.json"), default_preset_json());
    EXPECT_EQ(dir.read("data/country.json"), default_country_json());
    EXPECT_TRUE(dir.exists("data/setting.json"));
    // With the wizard cut short no player data has been stored, and the file holds just this one
    // letter.
    EXPECT_EQ(dir.read("data/user_data.txt"), "E");
    EXPECT_NE(console.output.find("Hello There! | Numbrook V.0.4.23"), std::string::npos)
        << console.output;
}

TEST(StartUp, ExistingFilesAreNotReplaced) {
    TitleHarness h({"x", "1"});
    // Even content that cannot be parsed must stay byte for byte, and run_app checks that the
    // program still ends with 0.
    h.disk.put("data/preset_data.json", "not json");
    h.run_app();
    EXPECT_EQ(h.disk.content("data/preset_data.json"), "not json");
}

}  // namespace
}  // namespace numbrook::testing
