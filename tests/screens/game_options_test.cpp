// The game options menu: drawing, prompts, shortcuts, Mode Selection and Start.
#include "numbrook/screens/game_options.hpp"

#include <gtest/gtest.h>

#include <sstream>

#include "numbrook/game/question.hpp"
#include "support/doubles.hpp"
#include "support/transcript.hpp"

namespace numbrook::testing {
namespace {

// The inherited constructor takes the colour switch, as in Options h(true), and without it the
// output is plain. The game configuration lives in app, so it outlasts a single run of the menu.
struct Options : ScreenHarness {
    using ScreenHarness::ScreenHarness;
    // Runs the menu on these lines; returns how it ended.
    OptionsChoice run(std::vector<std::string> input) {
        // The script must end with a line that leaves the menu, such as "x", or the menu reads
        // past it and throws EndOfInput.
        console.feed(std::move(input));
        return game_options_menu(app);
    }
};

// The defaults describe the menu of an untouched configuration, where only addition is on, so a
// test sets just the fields it expects to differ. "/" marks an operation that is on and "x" one
// that is off.
struct Shown {
    std::string rounds = "10", lower = "0", upper = "10";
    std::string add = "/", minus = "x", mul = "x", div = "x", mode = "Normal";
};

// Ends right after ">> " with no line end, because the echoed command follows on the same line.
// The exit mark is a parameter since colour codes surround it in the coloured menu.
std::string menu(const Shown& s = {}, const std::string& exit_mark = "(x,-)") {
    return lines({"", "Game Options" + std::string(26, ' ') + exit_mark, RULE,
                  "(1) - Total Round  : [ " + s.rounds + " ]",
                  "(2) - Number Range : [ " + s.lower + " - " + s.upper + " ]",
                  "(3) - Mode :", "    [" + s.add + "] - Plus (+)",
                  "    [" + s.minus + "] - Minus (-)", "    [" + s.mul + "] - Multiplication (x)",
                  "    [" + s.div + "] - Divide (\u00f7)", "",
                  "(  ,  ) - Ranked Game (Coming Soon)",
                  "(c , /) - Change Mode  [ " + s.mode + " ]", "(a , *) - Save Slot",
                  "(s , +) - Start", RULE}) +
           ">> ";
}

// The "[Error] ..." and "[Info] ..." lines printed, in order.
std::vector<std::string> messages(const std::string& out) {
    // rfind with position 0 matches only at the start of a line, so the same words inside a prompt
    // or an echoed answer are not collected.
    std::vector<std::string> found;
    std::istringstream in(out);
    for (std::string l; std::getline(in, l);)
        if (l.rfind("[Error] ", 0) == 0 || l.rfind("[Info] ", 0) == 0) found.push_back(l);
    return found;
}

const std::string invalid = "[Error] Invalid Input";
const std::string no_operation =
    "[Error] You didn't insert operation. Please insert operation again.";

TEST(GameOptions, DefaultMenuAndBack) {
    Options h;
    EXPECT_EQ(h.run({"x"}), OptionsChoice::Back);
    // The menu text appears once, so leaving does not draw it again.
    EXPECT_TRANSCRIPT(menu() + "x\n", h.console.output);
    Options dash;
    EXPECT_EQ(dash.run({"-"}), OptionsChoice::Back);
}

TEST(GameOptions, ColouredMenu) {
    Options h(true);
    // Turning multiplication on beside addition puts two marks of each colour on the screen.
    h.app.config.muti_key = "1";
    EXPECT_EQ(h.run({"x"}), OptionsChoice::Back);
    Shown s;
    s.add = fg256("46", "/");
    s.minus = fg256("196", "x");
    s.mul = fg256("46", "/");
    s.div = fg256("196", "x");
    EXPECT_TRANSCRIPT(menu(s, "\x1b[38;5;15m\x1b[48;5;196m(x,-)\x1b[0m") + "x\n", h.console.output);
}

TEST(GameOptions, RoundCountRefusedThenLeft) {
    Options h;
    // "abc" repeats only the prompt, not the menu. The first "x" leaves the prompt and the second
    // leaves the menu.
    h.run({"1", "abc", "x", "x"});
    EXPECT_TRANSCRIPT(menu() + "1\n" + "\nInsert round number (10) : abc\n" +
                          "[Error] You insert letter or number below 0. Please insert number "
                          "again.\n" +
                          "\nInsert round number (10) : x\n" + menu() + "x\n",
                      h.console.output);
    // The count is still the number 10. An accepted answer would have been stored as typed text
    // instead.
    EXPECT_EQ(h.app.config.noround, ConfigNumber(Whole(10)));
}

TEST(GameOptions, RangeTranscript) {
    Options h;
    // The "a" is not refused at once: both bounds are read first, then the pair is judged and
    // asked for again. " 7" is accepted and keeps its space on the menu.
    h.run({"2", "a", "5", "-5", " 7", "x"});
    Shown s;
    s.lower = "-5";
    s.upper = " 7";
    EXPECT_TRANSCRIPT(
        menu() + "2\n" + "\nInsert number from (0) : a\n" + "Insert number to   (10) : 5\n" +
            "[Error] Please insert number again.\n" + "\nInsert number from (0) : -5\n" +
            "Insert number to   (10) :  7\n" + menu(s) + "x\n",
        h.console.output);
}

TEST(GameOptions, ModeSelectionTranscript) {
    Options h;
    // A single "-" leaves the options menu but is invalid here, where "--" goes back. Choosing "2"
    // returns to the menu at once, and "/" opens the selection again just as "c" does.
    h.run({"c", "-", "2", "/", "--", "x"});
    const std::string normal =
        lines({"", "Mode Selection", RULE, "(1) - [/] | Normal", "(2) - [x] | Bracket", "(-)",
               "(-)", "(-)", "", "(x ,--) - Back", RULE}) +
        ">> ";
    const std::string bracket =
        lines({"", "Mode Selection", RULE, "(1) - [x] | Normal", "(2) - [/] | Bracket", "(-)",
               "(-)", "(-)", "", "(x ,--) - Back", RULE}) +
        ">> ";
    Shown b;
    b.mode = "Bracket";
    EXPECT_TRANSCRIPT(menu() + "c\n" + normal + "-\n" + invalid + "\n" + normal + "2\n" + menu(b) +
                          "/\n" + bracket + "--\n" + menu(b) + "x\n",
                      h.console.output);
    EXPECT_EQ(h.app.config.mode, "1");
}

TEST(GameOptions, ModeSelectionColouredMarks) {
    Options h(true);
    // Choosing the mode already in use is accepted and also returns to the menu.
    h.run({"c", "1", "x"});
    EXPECT_NE(h.console.output.find("(1) - [" + fg256("46", "/") + "] | Normal\n(2) - [" +
                                    fg256("196", "x") + "] | Bracket\n"),
              std::string::npos);
    EXPECT_EQ(h.app.config.mode, "0");
}

TEST(GameOptions, EditsAndShortcuts) {
    // The defaults repeat the starting configuration, so a row names only what its input should
    // change, and refused input is checked to leave the rest alone. A ConfigNumber holds either a
    // number or the text as typed, and the two are told apart here.
    struct Case {
        std::string name;
        std::vector<std::string> input;  // "x" (Back) is appended
        std::vector<std::string> messages;
        ConfigNumber rounds = Whole(10), lower = Whole(0), upper = Whole(10);
        std::string add = "1", minus = "0", mul = "0", div = "0";
    };
    const std::string equal0 = "[Error] You insert number equal 0. Please insert number again.";
    const std::string letter =
        "[Error] You insert letter or number below 0. Please insert number again.";
    // Prompts and shortcuts follow different rules. The prompt keeps "007" as text and refuses -3,
    // while "q1 5" stores the number 5 and "q1 -3" is stored without complaint. Shortcuts can also
    // store part of a line before failing: "q2 4" sets the lower bound to 4 and then reports
    // invalid input, and "q3 0 1" sets two flags. A q3 line without an exact "1" changes nothing,
    // so "q3 y 0 0 0" leaves addition on.
    const Case cases[] = {
        {"round count kept as typed", {"1", "007"}, {}, std::string("007")},
        {"round count refusals",
         {"1", "0", "000", "-3", "", "+5", " 5", "5.0", "x"},
         {equal0, equal0, letter, letter, letter, letter, letter}},
        {"range kept as typed",
         {"2", "-5", " 7"},
         {},
         Whole(10),
         std::string("-5"),
         std::string(" 7")},
        {"range left after the lower bound", {"2", "3", "x"}, {}},
        {"range refused", {"2", "a", "5", "x"}, {"[Error] Please insert number again."}},
        {"range in the wrong order is stored",
         {"2", "9", "1"},
         {},
         Whole(10),
         std::string("9"),
         std::string("1")},
        {"operations asked again",
         {"3", "0", "0", "0", "0", "y", "1", "0", "0"},
         {no_operation},
         Whole(10),
         Whole(0),
         Whole(10),
         "y",
         "1",
         "0",
         "0"},
        {"q1", {"q1 5"}, {}, Whole(5)},
        {"q1 stores zero and negatives", {"q1 -3"}, {}, Whole(-3)},
        {"q1 refusals", {"q1", "q1 x", "q1  5", "q1 5.0"}, {invalid, invalid, invalid, invalid}},
        {"q1 ignores further pieces", {"q1 8 9"}, {}, Whole(8)},
        {"q2", {"q2 1 9"}, {}, Whole(10), Whole(1), Whole(9)},
        {"q2 lower only", {"q2 4"}, {invalid}, Whole(10), Whole(4), Whole(10)},
        {"q2 refused", {"q2 a 4", "q2"}, {invalid, invalid}},
        {"q3", {"q3 0 1 1 0"}, {}, Whole(10), Whole(0), Whole(10), "0", "1", "1", "0"},
        {"q3 short after its 1", {"q3 0 1"}, {invalid}, Whole(10), Whole(0), Whole(10), "0", "1"},
        {"q3 with only its 1", {"q3 1"}, {invalid}},
        {"q3 without a 1",
         {"q3 0 0 0 0", "q3 0", "q3", "q3 y 0 0 0"},
         {invalid, invalid, invalid, invalid}},
        {"other commands",
         {"Q1 5", "x ", "q", "q4", "quit", "", "11", " s"},
         {invalid, invalid, invalid, invalid, invalid, invalid, invalid, invalid}},
        {"save slot left unchanged", {"a", "x", "*", "-"}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new harness per row keeps one row's edits out of the next.
        Options h;
        std::vector<std::string> input = c.input;
        input.push_back("x");
        EXPECT_EQ(h.run(input), OptionsChoice::Back);
        // Leftover input would mean that a prompt ended early and the closing "x" was taken by
        // something else.
        EXPECT_TRUE(h.console.input.empty());
        EXPECT_EQ(messages(h.console.output), c.messages);
        const GameConfig& g = h.app.config;
        EXPECT_EQ(g.noround, c.rounds);
        EXPECT_EQ(g.ran_num1, c.lower);
        EXPECT_EQ(g.ran_num2, c.upper);
        EXPECT_EQ(g.add_key, c.add);
        EXPECT_EQ(g.minus_key, c.minus);
        EXPECT_EQ(g.muti_key, c.mul);
        EXPECT_EQ(g.div_key, c.div);
    }
}

TEST(GameOptions, Q3KeepsFlagsItDoesNotReach) {
    Options h;
    // Both values differ from the default "0", so a shortcut that reset the flags it was not given
    // would be caught.
    h.app.config.muti_key = "1";
    h.app.config.div_key = "y";
    h.run({"q3 0 1", "x"});
    EXPECT_EQ(h.app.config.add_key, "0");
    EXPECT_EQ(h.app.config.minus_key, "1");
    EXPECT_EQ(h.app.config.muti_key, "1");
    EXPECT_EQ(h.app.config.div_key, "y");
}

TEST(GameOptions, ValuesShownAsHeld) {
    Options h;
    // The prompt stores text and the shortcut stores numbers, and the menu must show both exactly
    // as they are held.
    h.run({"1", "007", "q2 -2 3", "x"});
    Shown s;
    s.rounds = "007";
    s.lower = "-2";
    s.upper = "3";
    const std::string out = h.console.output;
    // The output holds several menus and only the last has all the edits. The 2 covers the echoed
    // "x" and its line end.
    EXPECT_EQ(out.substr(out.size() - menu(s).size() - 2), menu(s) + "x\n");
}

TEST(GameOptions, RedrawEndsTheMenu) {
    for (const char* cmd : {"r", "10"}) {
        Options h;
        // The menu hands the redraw to its caller and returns, so no "x" is needed and the menu
        // text appears only once.
        EXPECT_EQ(h.run({cmd}), OptionsChoice::Redraw);
        EXPECT_TRANSCRIPT(menu() + cmd + "\n", h.console.output);
    }
}

TEST(GameOptions, Start) {
    for (const char* cmd : {"s", "+"}) {
        Options h;
        // The default configuration is playable, so neither command needs any set-up.
        EXPECT_EQ(h.run({cmd}), OptionsChoice::Start);
    }
}

TEST(GameOptions, StartWithoutAnOperation) {
    // A flag that is not exactly "1" (from a preset) counts as off.
    Options h;
    h.app.config.add_key = "y";
    // The refusal keeps the player in the menu, and so a second command is needed to leave.
    EXPECT_EQ(h.run({"s", "x"}), OptionsChoice::Back);
    Shown s;
    s.add = "x";
    EXPECT_TRANSCRIPT(menu(s) + "s\n" + no_operation + "\n" + menu(s) + "x\n", h.console.output);
}

TEST(GameOptions, StartRefusesUnplayableGames) {
    struct Case {
        std::string name;
        std::vector<std::string> setup;
    };
    // Each set-up is accepted while it is typed, and the values are judged together only at the
    // start. For example, "q2 9 1" stores 9 and 1 without a message.
    const Case cases[] = {
        {"no rounds", {"q1 0"}},
        {"negative rounds", {"q1 -3"}},
        {"lower bound above upper bound", {"q2 9 1"}},
        {"typed bounds in the wrong order", {"2", "9", "1"}},
        {"no division pair", {"q2 0 1", "q3 0 0 0 1"}},
        {"no bracket question", {"q2 0 0", "q3 0 0 0 1", "c", "2"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Options h;
        std::vector<std::string> input = c.setup;
        // Both start commands are tried on the same configuration, so the reason must appear
        // exactly twice.
        input.insert(input.end(), {"s", "+", "x"});
        EXPECT_EQ(h.run(input), OptionsChoice::Back);
        // The expected text comes from the same check on the configuration left by the run, so the
        // test follows changes in wording.
        const std::string reason =
            unplayable_message(check_playable(h.app.config, division_rules(h.app.setting)));
        // Makes sure that there is a real refusal to compare with.
        ASSERT_EQ(reason.rfind("[Error] ", 0), 0u);
        EXPECT_EQ(messages(h.console.output), (std::vector<std::string>{reason, reason}));
    }
}

TEST(GameOptions, ConfigKeptAcrossCalls) {
    Options h;
    EXPECT_EQ(h.run({"q1 3", "c", "2", "x"}), OptionsChoice::Back);
    // The second run starts from what the first one left, and starting the game does not reset it.
    EXPECT_EQ(h.run({"s"}), OptionsChoice::Start);
    EXPECT_EQ(h.app.config.noround, ConfigNumber(Whole(3)));
    EXPECT_EQ(h.app.config.mode, "1");
}

TEST(GameOptions, EndOfInputAtAPrompt) {
    Options h;
    // The script ends inside the round prompt, not at the menu, so the exception has to pass
    // through both.
    h.console.feed({"1"});
    EXPECT_THROW(game_options_menu(h.app), EndOfInput);
}

}  // namespace
}  // namespace numbrook::testing
