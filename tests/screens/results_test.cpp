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
#include "support/transcript.hpp"

namespace numbrook::testing {
namespace {

struct Results : ScreenHarness {
    using ScreenHarness::ScreenHarness;
    // A finished game of these stored times and shares.
    void game(std::vector<double> times, std::vector<double> shares = {}) {
        if (shares.empty()) shares.assign(times.size(), 10.0);
        SessionRecord& r = app.record;
        r = SessionRecord{};
        app.config.noround = Whole(static_cast<long>(times.size()));
        r.correct = static_cast<long>(times.size());
        r.timestorage = std::move(times);
        r.time_per_store = std::move(shares);
        r.total_time = 30.0;
    }
    // The results screen until the input runs out; returns what it printed.
    std::string show(std::vector<std::string> input = {}) {
        console.feed(std::move(input));
        EXPECT_THROW(results_screen(app), EndOfInput);
        return console.take();
    }
};

// The value after a label of the first drawing, such as "Rank          : ".
std::string field(const std::string& out, const std::string& label) {
    std::istringstream in(out);
    for (std::string l; std::getline(in, l);)
        if (l.rfind(label, 0) == 0) return l.substr(label.size());
    return "(missing " + label + ")";
}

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
    h.game({3.0, 1.0, 2.0, 4.0}, {30.0, 10.0, 20.0, 40.0});
    SessionRecord& r = h.app.record;
    r.correct = 3;
    r.wrong = 1;
    r.score = 6;
    r.hi_combo = 3;
    r.real_accu = 89.453125;
    r.total_time = 10.5;
    const std::string screen =
        results("0m 10.5s", "89.45%", "X", "6/10 ", "x3", "4.0s (40.0%) Round 4",
                "2.0s (20.0%) Round 3", "1.0s (10.0%) Round 2", "2.5s", "3 (75.0%)", "1 (25.0%)");
    EXPECT_TRANSCRIPT(screen, h.show());
    EXPECT_EQ(r.round_stat, (std::vector<Whole>{2, 4, 3}));
    EXPECT_EQ(r.time_min, 0);
    EXPECT_EQ(r.time_sec, 10.5);
    EXPECT_EQ(r.avgtime, 2.5);
    EXPECT_EQ(r.text_real_accu, "89.45");
    EXPECT_EQ(r.text_wrong_accu, "25.0");
    EXPECT_EQ(r.date, "Sat, 14 Dec 2024 09:50:12 +0700 ");
}

TEST(Results, PerfectGame) {
    Results h;
    h.game(std::vector<double>(10, 1.5));
    h.app.record.score = 40;
    h.app.record.hi_combo = 10;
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
    h.app.record.real_accu = 99.99999999999997;
    const std::string out = h.show();
    EXPECT_EQ(field(out, "Accuracy      : "), "100.0%");
    EXPECT_EQ(field(out, "Rank          : "), "SX");
    EXPECT_EQ(field(out, "Score         : "), "0/3 ");
}

TEST(Results, TotalTimeTexts) {
    struct Case {
        double total;
        std::string text;
        long minutes;
        double seconds;
    };
    const Case cases[] = {
        {5.4321, "0m 5.43s", 0, 5.4321}, {9.9999, "0m 10.0s", 0, 9.9999},
        {10.0, "0m 10.0s", 0, 10.0},     {10.5, "0m 10.5s", 0, 10.5},
        {59.996, "0m 60.0s", 0, 59.996}, {60.0, "0m 60.0s", 0, 60.0},
        {61.5, "1m 1.5s", 1, 1.5},       {120.0, "1m 60.0s", 1, 60.0},
        {130.25, "2m 10.25s", 2, 10.25}, {3600.0, "59m 60.0s", 59, 60.0},
        {3600.5, "60m 0.5s", 60, 0.5},   {0.0, "0m 0.0s", 0, 0.0},
    };
    Results h;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.total);
        h.game({1.0});
        h.app.record.total_time = c.total;
        EXPECT_EQ(field(h.show(), "Total time    : "), c.text);
        EXPECT_EQ(h.app.record.time_min, c.minutes);
        EXPECT_EQ(h.app.record.time_sec, c.seconds);
    }
}

TEST(Results, MinuteSplitMatchesRepeatedSubtraction) {
    // Totals around many multiples of 60, and long games, against the plain loop.
    std::vector<double> totals;
    for (double k : {1.0, 2.0, 3.0, 7.0, 59.0, 60.0, 61.0, 1000.0, 12345.0, 1e6, 3e7}) {
        const double t = 60 * k;
        totals.insert(totals.end(), {t, std::nextafter(t, 0.0), std::nextafter(t, 1e300), t + 0.001,
                                     t - 0.001, t + 59.999, t + 0.1});
    }
    totals.push_back(1e9 / 7);
    Results h;
    for (double total : totals) {
        SCOPED_TRACE(total);
        double s = total;
        long m = 0;
        while (s > 60) {
            s -= 60;
            ++m;
        }
        h.game({1.0});
        h.app.record.total_time = total;
        h.show();
        EXPECT_EQ(h.app.record.time_min, m);
        EXPECT_EQ(h.app.record.time_sec, s);
    }
}

TEST(Results, CorrectShares) {
    struct Case {
        long correct, rounds;
        std::string share;
    };
    const Case cases[] = {{1, 3, "33.33"}, {2, 3, "66.67"}, {1, 12, "8.33"},
                          {1, 6, "16.67"}, {0, 7, "0.0"},   {7, 7, "100.0"}};
    Results h;
    for (const auto& c : cases) {
        h.game(std::vector<double>(static_cast<std::size_t>(c.rounds), 1.0));
        h.app.record.correct = c.correct;
        h.app.record.wrong = c.rounds - c.correct;
        const std::string out = h.show();
        EXPECT_EQ(field(out, "Total correct : "),
                  std::to_string(c.correct) + " (" + c.share + "%)");
        // The wrong share is printed and kept by the same rule.
        Results w;
        w.game(std::vector<double>(static_cast<std::size_t>(c.rounds), 1.0));
        w.app.record.correct = 0;
        w.app.record.wrong = c.correct;
        w.show();
        EXPECT_EQ(w.app.record.text_wrong_accu, c.share);
    }
}

TEST(Results, MedianAndTies) {
    struct Case {
        std::vector<double> times;
        std::vector<Whole> round_stat;  // minimum, maximum, median
        std::string median;
    };
    const Case cases[] = {
        {{3.0, 1.0, 2.0, 4.0}, {2, 4, 3}, "2.0s"},
        {{2.0, 1.0, 1.0}, {2, 1, 2}, "1.0s"},
        {{5.0}, {1, 1, 1}, "5.0s"},
        {{4.0, 4.0, 4.0, 4.0}, {1, 1, 1}, "4.0s"},
        {{1.0, 2.0, 3.0, 4.0, 5.0}, {1, 5, 3}, "3.0s"},
        {{9.0, 7.0, 8.0, 7.0, 9.0, 8.0}, {2, 1, 3}, "8.0s"},
    };
    Results h;
    for (const auto& c : cases) {
        h.game(c.times);
        const std::string out = h.show();
        EXPECT_EQ(h.app.record.round_stat, c.round_stat);
        const std::string med = field(out, "Median time   : ");
        EXPECT_EQ(med.substr(0, med.find(' ')), c.median);
    }
}

TEST(Results, SharesBesideTimesTakenOverTheWholeList) {
    Results h;
    // The fastest round does not hold the smallest share here.
    h.game({2.0, 1.0, 3.0}, {50.0, 40.0, 12.5});
    const std::string out = h.show();
    EXPECT_EQ(field(out, "Maximum time  : "), "3.0s (50.0%) Round 3");
    EXPECT_EQ(field(out, "Mininum time  : "), "1.0s (12.5%) Round 2");
    EXPECT_EQ(field(out, "Median time   : "), "2.0s (40.0%) Round 1");
}

TEST(Results, AverageTime) {
    struct Case {
        std::vector<double> times;
        std::string text;
    };
    const Case cases[] = {
        {{123.4}, "1.23e+02s"}, {{9.996}, "10.0s"}, {{1.0, 2.0}, "1.5s"}, {{0.57, 0.5}, "0.535s"}};
    Results h;
    for (const auto& c : cases) {
        h.game(c.times);
        EXPECT_EQ(field(h.show(), "Average time  : "), c.text);
    }
    // Compensated summation: ten times 0.1 average exactly 0.1 (a plain sum gives less).
    h.game(std::vector<double>(10, 0.1));
    h.show();
    EXPECT_EQ(h.app.record.avgtime, 0.1);
}

TEST(Results, Ranks) {
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double accu;
        std::string rank;
    };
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
        h.app.record.real_accu = c.accu;
        EXPECT_EQ(field(h.show(), "Rank          : "), c.rank);
    }
}

TEST(Results, NonFiniteAccuracyTexts) {
    Results h;
    h.game({1.0});
    h.app.record.real_accu = std::nan("");
    std::string out = h.show();
    EXPECT_EQ(field(out, "Accuracy      : "), "nan%");
    EXPECT_EQ(field(out, "Score         : "), "0/1 ");
    h.game({1.0});
    h.app.record.real_accu = std::numeric_limits<double>::infinity();
    out = h.show();
    EXPECT_EQ(field(out, "Accuracy      : "), "inf%");
}

TEST(Results, HighestPossibleScore) {
    struct Case {
        std::size_t rounds;
        SettingValue max;
        std::string best;
    };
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
        EXPECT_EQ(score.substr(score.find('/') + 1), c.best + " Perfect!!");
    }
}

TEST(Results, CommandsAndNotices) {
    Results h;
    h.game({1.0});
    const std::string screen =
        results("0m 30.0s", "100.0%", "SX+", "0/1 Perfect!!", "x0", "1.0s (10.0%) Round 1",
                "1.0s (10.0%) Round 1", "1.0s (10.0%) Round 1", "1.0s", "1 (100.0%)", "0 (0.0%)");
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
    h.app.config.noround = std::string("01");
    h.app.config.ran_num1 = std::string("3");
    h.app.config.ran_num2 = std::string(" 3");
    h.app.config.minus_key = "y";
    h.app.config.muti_key = "1";
    h.console.feed({"6"});
    play_rounds(h.app);
    h.console.take();
    const std::string out = h.show({"i", "", "/", ""});
    const std::string info =
        lines({"", "Session info", RULE, "Date : Sat, 14 Dec 2024 09:50:12 +0700 ",
               "Numbrook V.0.4.23 Alpha", "", "Total Round  : 01", "Number Range : 3 -  3",
               "Mode :", "  / - Plus (+)", "  x - Minus (-)", "  / - Mutipilcation (x)",
               "  x - Divide (\u00f7)", RULE}) +
        "Press enter key to exit. \n";
    const std::string screen = out.substr(0, out.find(">> ") + 3);
    EXPECT_TRANSCRIPT(screen + "i\n" + info + screen + "/\n" + info + screen, out);
}

TEST(Results, SessionInfoDeveloperLineAndColouredMarks) {
    Results h(true);
    h.set(SettingKey::DevMode, Whole(1));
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
    h.console.feed({"n", "", ""});
    results_screen(h.app);
    EXPECT_NE(h.console.output.find("Total Gain     : +15\n"), std::string::npos);
    EXPECT_EQ(h.app.player->exp, 15);
    EXPECT_TRUE(h.console.input.empty());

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
    h.set(SettingKey::PersentTorrance, Whole("1" + std::string(400, '0')));
    h.app.config.ran_num1 = Whole(1);
    h.app.config.ran_num2 = Whole(2);
    h.random.scripted_wholes = {1, 1, 1, 1, 1, 1};
    h.app.config.noround = Whole(2);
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
    h.app.record.correct = 0;
    h.console.feed({"n", "", ""});
    results_screen(h.app);
    const std::string out = h.console.output;
    EXPECT_EQ(field(out, "Average time  : "), "nans");
    EXPECT_EQ(field(out, "Total correct : "), "0 (nan%)");
    EXPECT_EQ(h.app.record.round_stat, (std::vector<Whole>{0, 0, 0}));
    EXPECT_NE(out.find("Total Gain     : +0\n"), std::string::npos);
}

}  // namespace
}  // namespace numbrook::testing
