// The results screen: statistics computed once, their texts, the rank and the commands.
#include "numbrook/screens/results.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>

#include "numbrook/game/version.hpp"
#include "numbrook/screens/exp_award.hpp"
#include "numbrook/screens/rounds.hpp"
#include "support/doubles.hpp"
#include "support/example_game.hpp"
#include "support/transcript.hpp"

namespace numbrook::testing {
namespace {

// Feeds finished games to the results screen and checks the statistics, rank, score and commands
// it shows. A test fills the record through game(), adjusts single fields of it, and calls show(),
// which draws until the scripted input ends; field() then picks one value from the first drawing,
// or results() gives the whole expected screen. Adjustments must follow game(), since that
// replaces the record. Tests that leave for the next game call results_screen directly, because it
// then returns and goes on to the experience award.
struct Results : ScreenHarness {
    using ScreenHarness::ScreenHarness;
    // A finished game of rounds of these times, all answered right, lasting total seconds
    // (at 10 s a round of 1.0 s holds 10.0 %).
    void game(const std::vector<double>& times, double total = 10.0) {
        app.record = timed_game(times, total);
    }
    // The results screen until the input runs out; returns what it printed.
    std::string show(std::vector<std::string> input = {}) {
        console.feed(std::move(input));
        EXPECT_THROW(results_screen(app), EndOfInput);
        // Taking the output also empties it, which lets a loop reuse one harness: field() reads
        // the first match and would otherwise keep finding the first case.
        return console.take();
    }
};

// The value after a label of the first drawing, such as "Rank          : ".
std::string field(const std::string& out, const std::string& label) {
    std::istringstream in(out);
    // A label must start the line, and trailing spaces are kept, so a score without praise reads
    // as "0/3 " with its space. A missing label gives a text that no test expects.
    for (std::string l; std::getline(in, l);)
        if (l.rfind(label, 0) == 0) return l.substr(label.size());
    return "(missing " + label + ")";
}

// Takes finished texts in the order of the screen and ends with the bare prompt, so the echo of a
// command can be appended. Labels keep the screen's own spelling, since the comparison is literal.
std::string results(const std::string& total, const std::string& accu, const std::string& rank,
                    const std::string& score, const std::string& combo, const std::string& max,
                    const std::string& med, const std::string& min, const std::string& avg,
                    const std::string& correct, const std::string& wrong) {
    return lines({"",
                  "Result",
                  RULE,
                  "Total time    : " + total,
                  "Accuracy      : " + accu,
                  "Rank          : " + rank,
                  "Score         : " + score,
                  "Highest combo : " + combo,
                  "",
                  "Maximum time  : " + max,
                  "Median time   : " + med,
                  "Mininum time  : " + min,
                  "Average time  : " + avg,
                  "",
                  "Total correct : " + correct,
                  "Total wrong   : " + wrong,
                  "",
                  "(i , /) - Session info",
                  "(d ,++) - Detail info",
                  "",
                  "(s , *) - Save Game",
                  "(n , +) - Next Game",
                  RULE}) +
           ">> ";
}

TEST(Results, WholeScreenAfterFourRounds) {
    // Wrong, correct, correct, correct with the defaults.
    Results h;
    // Shares are of the total, not of the sum of the rounds: 4.0 of 10.5 s is 38.1 %, while the
    // average is 10.0 / 4 = 2.5 s. With four rounds the median is the lower middle one, 2.0 s.
    h.game({3.0, 1.0, 2.0, 4.0}, 10.5);
    GameRecord& r = h.app.record;
    r.right = 3;
    r.wrong = 1;
    // Three right answers in a row earn 1 + 2 + 3 = 6, and four would have earned 10, the best
    // score shown after the slash.
    r.score = 6;
    r.highest_combo = 3;
    r.accuracy = 89.453125;
    const std::string screen =
        results("0m 10.5s", "89.45%", "X", "6/10 ", "x3", "4.0s (38.1%) Round 4",
                "2.0s (19.05%) Round 3", "1.0s (9.52%) Round 2", "2.5s", "3 (75.0%)", "1 (25.0%)");
    EXPECT_TRANSCRIPT(screen, h.show());
}

TEST(Results, PerfectGame) {
    Results h;
    h.game(std::vector<double>(10, 1.5));
    // Ten right answers with a combo capped at 5 give 1 + 2 + 3 + 4 and then six times 5, which
    // makes 40.
    h.app.record.score = 40;
    h.app.record.highest_combo = 10;
    const std::string out = h.show();
    EXPECT_EQ(field(out, "Accuracy      : "), "100.0%");
    EXPECT_EQ(field(out, "Rank          : "), "SX+");
    EXPECT_EQ(field(out, "Score         : "), "40/40 Perfect!!");
    EXPECT_EQ(field(out, "Highest combo : "), "x10");
    EXPECT_EQ(field(out, "Total correct : "), "10 (100.0%)");
    EXPECT_EQ(field(out, "Total wrong   : "), "0 (0.0%)");
}

TEST(Results, HundredPercentShownWithoutBeingPerfect) {
    Results h;
    h.game({1.0, 1.0});
    // The text rounds to 100.0, but rank and praise look at the value itself, so this gets SX and
    // no "Perfect!!".
    h.app.record.accuracy = 99.99999999999997;
    const std::string out = h.show();
    EXPECT_EQ(field(out, "Accuracy      : "), "100.0%");
    EXPECT_EQ(field(out, "Rank          : "), "SX");
    EXPECT_EQ(field(out, "Score         : "), "0/3 ");
}

TEST(Results, TotalTimeTexts) {
    struct Case {
        double total;
        std::string text;
    };
    // Whole minutes read as 60.0s of the minute before, so 120.0 is "1m 60.0s". Rounding comes
    // after the split into minutes: 59.996 becomes 60.0s and does not carry over. One decimal is
    // kept even when it is zero.
    const Case cases[] = {
        {5.4321, "0m 5.43s"},  {9.9999, "0m 10.0s"},  {10.0, "0m 10.0s"},   {10.5, "0m 10.5s"},
        {59.996, "0m 60.0s"},  {60.0, "0m 60.0s"},    {61.5, "1m 1.5s"},    {120.0, "1m 60.0s"},
        {130.25, "2m 10.25s"}, {3600.0, "59m 60.0s"}, {3600.5, "60m 0.5s"}, {0.0, "0m 0.0s"},
    };
    Results h;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.total);
        h.game({1.0}, c.total);
        EXPECT_EQ(field(h.show(), "Total time    : "), c.text);
    }
}

TEST(Results, CorrectShares) {
    struct Case {
        long correct, rounds;
        std::string share;
    };
    // Shares are rounded to two decimals, with trailing zeros dropped down to one: 33.33, but 0.0
    // and 100.0.
    const Case cases[] = {{1, 3, "33.33"}, {2, 3, "66.67"}, {1, 12, "8.33"},
                          {1, 6, "16.67"}, {0, 7, "0.0"},   {7, 7, "100.0"}};
    Results h;
    for (const auto& c : cases) {
        h.game(std::vector<double>(static_cast<std::size_t>(c.rounds), 1.0));
        h.app.record.right = c.correct;
        h.app.record.wrong = c.rounds - c.correct;
        const std::string out = h.show();
        EXPECT_EQ(field(out, "Total correct : "),
                  std::to_string(c.correct) + " (" + c.share + "%)");
        // The wrong share is printed by the same rule.
        h.game(std::vector<double>(static_cast<std::size_t>(c.rounds), 1.0));
        // Right and wrong do not add up to the rounds here, which shows that the share is taken
        // over the number of rounds: 1 wrong of 3 is 33.33 %, not 1 of 1.
        h.app.record.right = 0;
        h.app.record.wrong = c.correct;
        EXPECT_EQ(field(h.show(), "Total wrong   : "),
                  std::to_string(c.correct) + " (" + c.share + "%)");
    }
}

TEST(Results, MedianAndTies) {
    struct Case {
        std::vector<double> times;
        std::string minimum, maximum, median;
    };
    // At a total of 100 s every share equals its time.
    const Case cases[] = {
        {{3.0, 1.0, 2.0, 4.0}, "1.0s (1.0%) Round 2", "4.0s (4.0%) Round 4", "2.0s (2.0%) Round 3"},
        {{2.0, 1.0, 1.0}, "1.0s (1.0%) Round 2", "2.0s (2.0%) Round 1", "1.0s (1.0%) Round 2"},
        {{5.0}, "5.0s (5.0%) Round 1", "5.0s (5.0%) Round 1", "5.0s (5.0%) Round 1"},
        {{4.0, 4.0, 4.0, 4.0}, "4.0s (4.0%) Round 1", "4.0s (4.0%) Round 1", "4.0s (4.0%) Round 1"},
        {{1.0, 2.0, 3.0, 4.0, 5.0},
         "1.0s (1.0%) Round 1",
         "5.0s (5.0%) Round 5",
         "3.0s (3.0%) Round 3"},
        {{9.0, 7.0, 8.0, 7.0, 9.0, 8.0},
         "7.0s (7.0%) Round 2",
         "9.0s (9.0%) Round 1",
         "8.0s (8.0%) Round 3"},
    };
    Results h;
    for (const auto& c : cases) {
        h.game(c.times, 100.0);
        const std::string out = h.show();
        EXPECT_EQ(field(out, "Mininum time  : "), c.minimum);
        EXPECT_EQ(field(out, "Maximum time  : "), c.maximum);
        EXPECT_EQ(field(out, "Median time   : "), c.median);
    }
}

TEST(Results, SharesBesideTimesTakenOverTheWholeList) {
    Results h;
    // A clock that ran backwards gives a negative total: the fastest round does not hold the
    // smallest share here.
    h.game({2.0, 1.0, 3.0, 4.0}, -10.0);
    const std::string out = h.show();
    // The shares by round are -20, -10, -30 and -40 %. Times and shares are ranked separately, so
    // the longest time stands beside the largest share, -10 %, though round 4 itself has -40 %.
    // The median pairs 2.0 s with -30 %, the lower middle of each list.
    EXPECT_EQ(field(out, "Maximum time  : "), "4.0s (-10.0%) Round 4");
    EXPECT_EQ(field(out, "Mininum time  : "), "1.0s (-40.0%) Round 2");
    EXPECT_EQ(field(out, "Median time   : "), "2.0s (-30.0%) Round 1");
}

TEST(Results, AverageTime) {
    struct Case {
        std::vector<double> times;
        std::string text;
    };
    // The average has three significant digits, unlike the fixed decimals elsewhere: 123.4 turns
    // to exponent form, 9.996 rounds up to 10.0 and 0.535 keeps all three.
    const Case cases[] = {
        {{123.4}, "1.23e+02s"}, {{9.996}, "10.0s"}, {{1.0, 2.0}, "1.5s"}, {{0.57, 0.5}, "0.535s"}};
    Results h;
    for (const auto& c : cases) {
        h.game(c.times);
        EXPECT_EQ(field(h.show(), "Average time  : "), c.text);
    }
}

TEST(Results, Ranks) {
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double accu;
        std::string rank;
    };
    // Each bound belongs to the higher rank, so 97.5 is SX and 97.49 is EX+. SX+ needs exactly
    // 100; values above it, even infinity, get SX. Not-a-number fails each comparison and falls
    // through to F-.
    const Case cases[] = {
        {100.0, "SX+"},       {150.0, "SX"},  {inf, "SX"},    {99.99999999999997, "SX"},
        {97.5, "SX"},         {97.49, "EX+"}, {95.0, "EX+"},  {92.5, "EX"},
        {90.0, "X+"},         {87.5, "X"},    {85.0, "S+"},   {82.5, "S"},
        {80.0, "A+"},         {75.0, "A"},    {70.0, "B+"},   {65.0, "B"},
        {60.0, "C"},          {59.99, "D"},   {50.0, "D"},    {25.0, "F"},
        {24.999, "F-"},       {0.0, "F-"},    {-900.0, "F-"}, {-inf, "F-"},
        {std::nan(""), "F-"},
    };
    Results h;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.accu);
        h.game({1.0});
        h.app.record.accuracy = c.accu;
        EXPECT_EQ(field(h.show(), "Rank          : "), c.rank);
    }
}

TEST(Results, NonFiniteAccuracyTexts) {
    Results h;
    h.game({1.0});
    // Not-a-number must be printed as such and must not count as perfect, so the score has no
    // praise.
    h.app.record.accuracy = std::nan("");
    std::string out = h.show();
    EXPECT_EQ(field(out, "Accuracy      : "), "nan%");
    EXPECT_EQ(field(out, "Score         : "), "0/1 ");
    h.game({1.0});
    h.app.record.accuracy = std::numeric_limits<double>::infinity();
    out = h.show();
    EXPECT_EQ(field(out, "Accuracy      : "), "inf%");
}

TEST(Results, HighestPossibleScore) {
    struct Case {
        std::size_t rounds;
        SettingValue max;
        std::string best;
    };
    // The best score adds the smaller of combo and cap for each round. For 100000 rounds with cap
    // 5 that is 10 + 99996 * 5 = 499990. A cap of 0 or -2 applies from the first round, giving 10
    // * -2 = -20, and the last case passes the range of 32 bits.
    const Case cases[] = {
        {10, Whole(5), "40"},         {3, Whole(5), "6"},
        {5, Whole(5), "15"},          {1, Whole(5), "1"},
        {10, Whole(1), "10"},         {10, Whole(0), "0"},
        {10, Whole(-2), "-20"},       {4, Whole("1000000000000000000000000000000"), "10"},
        {100000, Whole(5), "499990"}, {100000, Whole(1000000), "5000050000"},
    };
    Results h;
    for (const auto& c : cases) {
        h.set(SettingKey::MaxComboScore, c.max);
        h.game(std::vector<double>(c.rounds, 1.0));
        const std::string score = field(h.show(), "Score         : ");
        // The record is at 100 % accuracy but scores 0, so "Perfect!!" depends on accuracy and not
        // on reaching the best score.
        EXPECT_EQ(score.substr(score.find('/') + 1), c.best + " Perfect!!");
    }
}

TEST(Results, CommandsAndNotices) {
    Results h;
    h.game({1.0});
    const std::string screen =
        results("0m 10.0s", "100.0%", "SX+", "0/1 Perfect!!", "x0", "1.0s (10.0%) Round 1",
                "1.0s (10.0%) Round 1", "1.0s (10.0%) Round 1", "1.0s", "1 (100.0%)", "0 (0.0%)");
    // The suggested file name comes from the fixed calendar: hour, minute, second, day, month,
    // year and offset run together. A different fixed time would change this text.
    auto save_game = [](const std::string& typed) {
        return lines({"", "Save Game", RULE, "(1) - Save as       : 09501214122024+0700_save.json",
                      "(2) - File Location : /numbrook/saves", "(3) - Change File Format [ .json ]",
                      "", "(s , +) - Save", "(x , -) - Back", RULE, ">> " + typed});
    };
    // The detail view, left again with "x" or "/", then the results drawn again.
    const std::string detail =
        lines({"", "Time info                             (x,-)", RULE,
               "(1)  1.0s (10.0%) Min Time", "", "", "", "", "", "", "", "", "", "",
               "Avg Time : 1.0s", "", "(-) < Page 1 / 1 > (+) | 1 Items",
               "(c) - Change View  [ Time ]", RULE}) +
        ">> ";
    // Input is neither trimmed nor folded to lower case, so "I", " i" and "n " are refused; had "n
    // " been accepted, the screen would have left. The rest opens the detail and save screens by
    // both of their keys and returns by both ways back.
    const std::string out = h.show({"I", " i", "n ", "d", "x", "++", "/", "s", "x", "*", "-"});
    EXPECT_TRANSCRIPT(screen + "I\n[Error] Invalid Input\n" + screen +
                          " i\n[Error] Invalid Input\n" + screen + "n \n[Error] Invalid Input\n" +
                          screen + "d\n" + detail + "x\n" + screen + "++\n" + detail + "/\n" +
                          screen + "s\n" + save_game("x") + screen + "*\n" + save_game("-") +
                          screen,
                      out);
}

TEST(Results, SessionInfoAfterAPlayedGame) {
    Results h;
    // Session info prints the texts as they were typed, so "01" keeps its zero and " 3" its space.
    // The flag "y" is not "1" and shows as off.
    h.app.config.noround = std::string("01");
    h.app.config.ran_num1 = std::string("3");
    h.app.config.ran_num2 = std::string(" 3");
    h.app.config.minus_key = "y";
    h.app.config.muti_key = "1";
    // One line answers the single round. The info does not depend on whether it is right, so the
    // operation drawn does not matter.
    h.console.feed({"6"});
    play_rounds(h.app);
    h.console.take();
    // Each empty line ends the pause after an info text.
    const std::string out = h.show({"i", "", "/", ""});
    const std::string info =
        lines({"", "Session info", RULE, "Date : Sat, 14 Dec 2024 09:50:12 +0700 ",
               "Numbrook V.0.4.23 Alpha", "", "Total Round  : 01", "Number Range : 3 -  3",
               "Mode :", "  / - Plus (+)", "  x - Minus (-)", "  / - Mutipilcation (x)",
               "  x - Divide (\u00f7)", RULE}) +
        "Press enter key to exit. \n";
    // The results drawing is taken from the output itself, up to and including the first prompt,
    // so this test does not depend on the times of the played round.
    const std::string screen = out.substr(0, out.find(">> ") + 3);
    EXPECT_TRANSCRIPT(screen + "i\n" + info + screen + "/\n" + info + screen, out);
}

TEST(Results, SessionInfoDeveloperLineAndColouredMarks) {
    Results h(true);
    // Developer mode adds the runtime line with a blank line after it. Its expected text is asked
    // from the program, because it differs between builds.
    h.set(SettingKey::DevMode, Whole(1));
    // The range 1 to 1 set below fixes both operands, so 2 answers the one round as an addition.
    h.console.feed({"2"});
    h.app.config.ran_num1 = Whole(1);
    h.app.config.ran_num2 = Whole(1);
    h.app.config.noround = Whole(1);
    play_rounds(h.app);
    h.console.take();
    const std::string out = h.show({"i", ""});
    const std::string info =
        lines({"", "Session info", RULE, "Date : Sat, 14 Dec 2024 09:50:12 +0700 ",
               "Numbrook V.0.4.23 Alpha", "", runtime_name() + " V." + runtime_version(), "",
               "Total Round  : 1", "Number Range : 1 - 1", "Mode :",
               "  " + fg256("46", "/") + " - Plus (+)", "  " + fg256("196", "x") + " - Minus (-)",
               "  " + fg256("196", "x") + " - Mutipilcation (x)",
               "  " + fg256("196", "x") + " - Divide (\u00f7)", RULE}) +
        "Press enter key to exit. \n";
    const std::string screen = out.substr(0, out.find(">> ") + 3);
    EXPECT_TRANSCRIPT(screen + "i\n" + info + screen, out);
}

// A Thursday that is no special date.
const LocalTime thursday{4, 12, 12, 2024, 18, 0, 0, 0};

TEST(Results, NextGameAwardsAndReturns) {
    Results h;
    h.calendar.time = thursday;
    h.game({1.0, 1.0});
    // The two empty lines are read by the award that follows "n". Leaving one out would end in
    // EndOfInput instead of a return.
    h.console.feed({"n", "", ""});
    results_screen(h.app);
    EXPECT_NE(h.console.output.find("Total Gain     : +15\n"), std::string::npos);
    // Equals the gain printed, so the player started from zero.
    EXPECT_EQ(h.app.player->exp, 15);
    EXPECT_TRUE(h.console.input.empty());

    // A second harness is used for the "+" key, so the experience of the first game is not added
    // in.
    Results plus;
    plus.calendar.time = thursday;
    plus.game({1.0});
    plus.console.feed({"+", "", ""});
    results_screen(plus.app);
    EXPECT_EQ(plus.app.player->exp, 7);
}

TEST(Results, WholeGameWithNonFiniteAccuracy) {
    // A huge PersentTorrance takes the accuracy to nan; results and award still work.
    Results h;
    h.calendar.time = thursday;
    // Ten to the power of 400 is beyond the largest double, about 1.8e308, so calculations in
    // floating point leave the finite range.
    h.set(SettingKey::PersentTorrance, Whole("1" + std::string(400, '0')));
    h.app.config.ran_num1 = Whole(1);
    h.app.config.ran_num2 = Whole(2);
    h.random.scripted_wholes = {1, 1, 1, 1, 1, 1};
    h.app.config.noround = Whole(2);
    // "x" cannot be a right answer and "2" answers 1 + 1, so the game has a miss as well as a hit.
    // The remaining lines go on to the award.
    h.console.feed({"x", "2", "n", "", ""});
    play_rounds(h.app);
    results_screen(h.app);
    const std::string out = h.console.output;
    EXPECT_EQ(field(out, "Accuracy      : "), "nan%");
    EXPECT_EQ(field(out, "Rank          : "), "F-");
    EXPECT_NE(out.find("Total Gain     : +5\n"), std::string::npos);
    EXPECT_EQ(h.app.player->exp, 5);
}

TEST(Results, GameWithoutRoundsDoesNotBreak) {
    // The options menu never starts one; the screen and the award still cope.
    Results h;
    h.calendar.time = thursday;
    h.game({});
    h.console.feed({"n", "", ""});
    results_screen(h.app);
    const std::string out = h.console.output;
    // The mean and the shares divide zero by zero, and the text is nan followed by the usual "s"
    // or "%".
    EXPECT_EQ(field(out, "Average time  : "), "nans");
    EXPECT_EQ(field(out, "Total correct : "), "0 (nan%)");
    // The label is printed with nothing after it; had the line been absent, field() would have
    // returned its "(missing" text.
    EXPECT_EQ(field(out, "Median time   : "), "");
    EXPECT_NE(out.find("Total Gain     : +0\n"), std::string::npos);
}

}  // namespace
}  // namespace numbrook::testing
