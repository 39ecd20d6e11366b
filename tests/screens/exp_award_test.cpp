// The experience award of Next Game: its lines, the multipliers, the level and the profile.
#include "numbrook/screens/exp_award.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "numbrook/game/exp_rules.hpp"
#include "numbrook/screens/results.hpp"
#include "numbrook/screens/rounds.hpp"
#include "numbrook/ui/player_view.hpp"
#include "support/doubles.hpp"
#include "support/example_game.hpp"
#include "support/transcript.hpp"

namespace numbrook::testing {
namespace {

// The weekday counts from 0 for Sunday to 6 for Saturday. It is passed in and not worked out from
// the date, so a new case has to give the matching day itself. The time is noon.
LocalTime date(int weekday, int day, int month, int year) {
    return LocalTime{weekday, day, month, year, 12, 0, 0, 0};
}
// A day without any boost, which makes it the default of the fixture.
const LocalTime thursday = date(4, 12, 12, 2024);
const LocalTime sunday = date(0, 15, 12, 2024);

struct Award : ScreenHarness {
    explicit Award(bool colour = false) : ScreenHarness(colour) { calendar.time = thursday; }
    // A finished game of these counts and accuracy, its setup holding the round count given,
    // and its results.
    void game(ConfigNumber rounds, long played, long wrong, double accu) {
        // The number of rounds played and the round count of the setup are separate on purpose:
        // the setup's count gives the base points, the played and wrong counts give the share to
        // deduct.
        app.record = timed_game(std::vector<double>(static_cast<std::size_t>(played), 1.0), 10.0);
        app.record.setup.noround = std::move(rounds);
        app.record.right = played - wrong;
        app.record.wrong = wrong;
        // Set directly and not derived from the counts, so a case can combine wrong answers with
        // an accuracy of 100 and get both a deduction and a bonus.
        app.record.accuracy = accu;
    }
    // Awards the game's points.
    void award() { award_exp(app, compute_results(app.record, 5)); }
    // The award's lines from the base line to the total line.
    std::vector<std::string> gain_lines() {
        // The award pauses twice, and an empty line answers each pause. The award is a real one,
        // so the player's EXP changes as well.
        console.feed({"", ""});
        award();
        std::vector<std::string> out;
        std::istringstream in(console.take());
        bool inside = false;
        for (std::string l; std::getline(in, l);) {
            // rfind with position 0 tests whether the line starts with the text. The line is
            // stored before the check for the total, so the total line is the last one returned.
            if (l.rfind("Base Point", 0) == 0) inside = true;
            if (inside) out.push_back(l);
            if (l.rfind("Total Gain", 0) == 0) break;
        }
        return out;
    }
    // Reads what was saved, which can differ from the EXP that app.player holds in memory.
    std::string profile() const { return disk.content("data/user_data.txt"); }
};

const std::string dashes(43, '-');

// Ten rounds give 50 points, and 3 of 10 wrong take 30 % of them, 15, which leaves 35. The first
// pause follows the old level with the gain, the second the new level.
TEST(ExpAward, WholeTranscriptWithLevelUp) {
    Award h;
    h.game(Whole(10), 10, 3, 70.0);
    h.console.feed({"", ""});
    h.award();
    EXPECT_TRANSCRIPT(
        lines({"", "Base Point     : 10 x 5 = 50", "Point Deduct   : -15", dashes,
               "Total Gain     : +35", "", "Lv 0 [--------------------] ( 0 / 10 ) + 35 EXP",
               "Press enter key to continue. ", "",
               "Lv 2 [=%------------------] ( 5 / 40 ) Level Up!",
               "Press enter key to continue. "}),
        h.console.output);
    EXPECT_EQ(h.app.player->exp, 35);
    // The EXP is the second line of the profile; the award leaves the other four as they were.
    EXPECT_EQ(h.profile(), "Tester\n35\nThailand\n255;255;255\n0;0;0\n");
}

TEST(ExpAward, GainLines) {
    struct Case {
        std::string name;
        // May be text as typed: "010" is printed unchanged in the base line but counts as 10.
        ConfigNumber rounds;  // as the setup holds them
        long played, wrong;   // rounds played and answered wrong
        // Only exactly 100 earns the bonus of half the base, cut to a whole number: 35 points give
        // 17. An accuracy that merely prints as 100.0 earns nothing.
        double accu;
        LocalTime when;
        std::vector<std::string> expected;
    };
    // Multipliers apply to the base less the deduction plus the bonus, and they multiply each
    // other: on 1 January 2022, a Saturday, (10 - 5) x 2 x 3 = 30. The anniversary number is the
    // year less 2023, so 2034 is the 11th. With no round played the share is 0 / 0, and nothing is
    // deducted.
    const Case cases[] = {
        {"ten rounds, three wrong",
         Whole(10),
         10,
         3,
         70.0,
         thursday,
         {"Base Point     : 10 x 5 = 50", "Point Deduct   : -15", dashes, "Total Gain     : +35"}},
        {"perfect",
         Whole(10),
         10,
         0,
         100.0,
         thursday,
         {"Base Point     : 10 x 5 = 50", "Point Deduct   : -0", "Perfect Score  : +25", dashes,
          "Total Gain     : +75"}},
        {"perfect on a Sunday",
         Whole(10),
         10,
         0,
         100.0,
         sunday,
         {"Base Point     : 10 x 5 = 50", "Point Deduct   : -0", "Perfect Score  : +25",
          "Weekend Boost  : x2", dashes, "Total Gain     : +150"}},
        {"three rounds, one wrong",
         Whole(3),
         3,
         1,
         81.25,
         thursday,
         {"Base Point     : 3 x 5 = 15", "Point Deduct   : -4", dashes, "Total Gain     : +11"}},
        {"seven perfect rounds",
         Whole(7),
         7,
         0,
         100.0,
         thursday,
         {"Base Point     : 7 x 5 = 35", "Point Deduct   : -0", "Perfect Score  : +17", dashes,
          "Total Gain     : +52"}},
        {"350 x 0.7 is below 245",
         Whole(70),
         70,
         49,
         40.0,
         thursday,
         {"Base Point     : 70 x 5 = 350", "Point Deduct   : -244", dashes,
          "Total Gain     : +106"}},
        {"57.5 cut to 57",
         Whole(40),
         40,
         23,
         40.0,
         thursday,
         {"Base Point     : 40 x 5 = 200", "Point Deduct   : -113", dashes,
          "Total Gain     : +87"}},
        {"all wrong",
         Whole(4),
         4,
         4,
         0.0,
         thursday,
         {"Base Point     : 4 x 5 = 20", "Point Deduct   : -20", dashes, "Total Gain     : +0"}},
        {"100.0% shown but not exact",
         Whole(10),
         10,
         0,
         99.99999999999997,
         thursday,
         {"Base Point     : 10 x 5 = 50", "Point Deduct   : -0", dashes, "Total Gain     : +50"}},
        {"round count typed 010",
         std::string("010"),
         10,
         0,
         60.0,
         thursday,
         {"Base Point     : 010 x 5 = 50", "Point Deduct   : -0", dashes, "Total Gain     : +50"}},
        {"Saturday",
         Whole(2),
         2,
         1,
         50.0,
         date(6, 14, 12, 2024),
         {"Base Point     : 2 x 5 = 10", "Point Deduct   : -5", "Weekend Boost  : x2", dashes,
          "Total Gain     : +10"}},
        {"1 January on a Saturday",
         Whole(2),
         2,
         1,
         50.0,
         date(6, 1, 1, 2022),
         {"Base Point     : 2 x 5 = 10", "Point Deduct   : -5", "Weekend Boost  : x2",
          "Happy New Year 2022 : x3", dashes, "Total Gain     : +30"}},
        {"5 March 2024",
         Whole(2),
         2,
         1,
         50.0,
         date(2, 5, 3, 2024),
         {"Base Point     : 2 x 5 = 10", "Point Deduct   : -5", "Numbrook 1st Anniversary : x3",
          dashes, "Total Gain     : +15"}},
        {"5 March 2025",
         Whole(2),
         2,
         1,
         50.0,
         date(3, 5, 3, 2025),
         {"Base Point     : 2 x 5 = 10", "Point Deduct   : -5", "Numbrook 2nd Anniversary : x3",
          dashes, "Total Gain     : +15"}},
        {"5 March 2034, a Sunday",
         Whole(2),
         2,
         1,
         50.0,
         date(0, 5, 3, 2034),
         {"Base Point     : 2 x 5 = 10", "Point Deduct   : -5", "Weekend Boost  : x2",
          "Numbrook 11th Anniversary : x3", dashes, "Total Gain     : +30"}},
        {"25 December",
         Whole(2),
         2,
         1,
         50.0,
         date(3, 25, 12, 2024),
         {"Base Point     : 2 x 5 = 10", "Point Deduct   : -5", "Merry Christmas! : x3", dashes,
          "Total Gain     : +15"}},
        {"no round played: the share prints nan",
         Whole(2),
         0,
         0,
         50.0,
         thursday,
         {"Base Point     : 2 x 5 = 10", "Point Deduct   : -0", dashes, "Total Gain     : +10"}},
        {"99.999 prints 100.0, which is read back",
         Whole(100000),
         100000,
         99999,
         0.0,
         thursday,
         {"Base Point     : 100000 x 5 = 500000", "Point Deduct   : -500000", dashes,
          "Total Gain     : +0"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new harness for each case, so no EXP carries over from the case before.
        Award h;
        h.game(c.rounds, c.played, c.wrong, c.accu);
        h.calendar.time = c.when;
        EXPECT_EQ(h.gain_lines(), c.expected);
    }
}

TEST(ExpAward, SameNumberRange) {
    struct Case {
        ConfigNumber lower, upper;
        bool zeroed;
    };
    // Bounds held as text are compared as typed and not by value: "5" and "05" differ, and so do
    // "-0" and "0". Only an exact match brings the factor 0.
    const Case cases[] = {
        {std::string("5"), std::string("5"), true},   {Whole(5), Whole(5), true},
        {std::string("5"), std::string("05"), false}, {Whole(5), Whole(6), false},
        {std::string("-0"), std::string("0"), false},
    };
    for (const auto& c : cases) {
        // A perfect game on a Sunday still gains nothing.
        Award h;
        h.calendar.time = sunday;
        // Without the factor 0 this game gains (50 + 25) x 2 = 150, so the total shows clearly
        // whether the factor was applied.
        h.game(Whole(10), 10, 0, 100.0);
        h.app.record.setup.ran_num1 = c.lower;
        h.app.record.setup.ran_num2 = c.upper;
        const auto got = h.gain_lines();
        const bool has_x0 = std::find(got.begin(), got.end(), "Same Number    : x0") != got.end();
        EXPECT_EQ(has_x0, c.zeroed) << config_text(c.lower) << " / " << config_text(c.upper);
        EXPECT_EQ(got.back(), c.zeroed ? "Total Gain     : +0" : "Total Gain     : +150");
    }
}

TEST(ExpAward, BaseBeyondTheDoubleRange) {
    // 10^400 rounds: the double product is infinite, so the deduction and the bonus fall
    // back to exact whole arithmetic.
    Award h;
    // A double ends near 1.8 x 10^308, so this count has to be built from its digits.
    const Whole rounds("1" + std::string(400, '0'));
    h.game(rounds, 10, 3, 100.0);
    const auto got = h.gain_lines();
    const std::string base = "5" + std::string(400, '0');
    // 3 of 10 wrong take 30 % of 5 x 10^400, which is 15 x 10^399; the bonus is half the base, 25
    // x 10^399.
    const std::string d = "15" + std::string(399, '0');
    const std::string bonus = "25" + std::string(399, '0');
    // Base, deduction, bonus, dashes and total. This has to be an ASSERT, because the lines below
    // index into the list.
    ASSERT_EQ(got.size(), 5u);
    EXPECT_EQ(got[0], "Base Point     : 1" + std::string(400, '0') + " x 5 = " + base);
    EXPECT_EQ(got[1], "Point Deduct   : -" + d);
    EXPECT_EQ(got[2], "Perfect Score  : +" + bonus);
    // The player starts with 0 EXP, so the EXP afterwards equals the gain, 6 x 10^400, exact to
    // the last digit.
    EXPECT_EQ(h.app.player->exp, Whole(base) - Whole(d) + Whole(bonus));
}

TEST(ExpAward, GainOfZero) {
    Award h;
    h.game(Whole(4), 4, 4, 0.0);
    // Both pauses still come when nothing is gained.
    h.console.feed({"", ""});
    h.award();
    const std::string out = h.console.take();
    EXPECT_NE(out.find("Lv 0 [--------------------] ( 0 / 10 ) + 0 EXP\n"), std::string::npos);
    EXPECT_EQ(out.find("Level Up!"), std::string::npos);
    EXPECT_EQ(h.profile(), "Tester\n0\nThailand\n255;255;255\n0;0;0\n");
}

TEST(ExpAward, LevelUpMark) {
    struct Case {
        long exp_before;
        long rounds;  // a perfect Thursday game gains rounds x 5 + rounds x 5 / 2
        bool level_up;
    };
    // One perfect round gains 5 + 2 = 7 EXP, because half of 5 is cut to 2. The last level starts
    // at 156281250: one point below it, 7 EXP reach it, while at the cap even 7500 EXP bring no
    // mark.
    const Case cases[] = {
        {0, 1, false},             // 7 EXP: still level 0
        {5, 1, true},              // 12 EXP: level 1
        {156281249, 1, true},      // level 4999 to the cap
        {156281250, 1000, false},  // at the cap already
    };
    for (const auto& c : cases) {
        Award h;
        h.app.player->exp = c.exp_before;
        h.game(Whole(c.rounds), c.rounds, 0, 100.0);
        h.console.feed({"", ""});
        h.award();
        const std::string out = h.console.take();
        EXPECT_EQ(out.find("Level Up!") != std::string::npos, c.level_up) << c.exp_before;
    }
}

TEST(ExpAward, ColouredLevelUp) {
    Award h(true);
    h.app.player->exp = 5;
    h.game(Whole(1), 1, 0, 100.0);
    h.console.feed({"", ""});
    h.award();
    const std::string out = h.console.take();
    // Has to be worked out after the award, when the player already holds 5 + 7 = 12 EXP, so that
    // it gives the new level line and not the old one.
    const std::string after = show_exp(*h.app.player, h.app.setting, h.app.pal);
    EXPECT_NE(out.find("\n" + after + " " + fg256("226", "Level Up!") + "\n"), std::string::npos);
}

TEST(ExpAward, EndOfInputAtEitherPauseStillSavesThePoints) {
    for (std::size_t answered : {0u, 1u}) {
        SCOPED_TRACE(answered);
        Award h;
        h.game(Whole(10), 10, 3, 70.0);
        // Zero or one empty line, so the input ends at the first or at the second pause. In both
        // cases the 35 points must be in memory and in the saved profile although the exception
        // leaves the award.
        h.console.feed(std::vector<std::string>(answered, ""));
        EXPECT_THROW(h.award(), EndOfInput);
        EXPECT_EQ(h.app.player->exp, 35);
        EXPECT_EQ(h.profile(), "Tester\n35\nThailand\n255;255;255\n0;0;0\n");
    }
}

TEST(ExpAward, ProfileWriteFailureIsReported) {
    Award h;
    h.game(Whole(10), 10, 3, 70.0);
    // Makes the first write fail, which is the one that saves the profile.
    h.files.fail_write_number = 1;
    h.console.feed({"", ""});
    h.award();
    const std::string out = h.console.take();
    EXPECT_NE(out.find("Press enter key to continue. \n[Error] Could not write data/user_data.txt "
                       "(Input/output error); the new EXP is kept for this run only\n"),
              std::string::npos);
    EXPECT_EQ(h.app.player->exp, 35);
    // The saved profile keeps its old content, while the player in memory has the new EXP.
    EXPECT_EQ(h.profile(), test_profile);
}

TEST(ExpAward, PosCreate) {
    struct Case {
        long n;
        std::string text;
    };
    // The last digit picks the ending, except that 11, 12 and 13 as the last two digits take "th":
    // 101 gives "101st" but 111 gives "111th". The sign plays no part, so -21 ends like 21.
    const Case cases[] = {{0, "0th"},     {1, "1st"},     {2, "2nd"},     {3, "3rd"},
                          {4, "4th"},     {10, "10th"},   {11, "11th"},   {12, "12th"},
                          {13, "13th"},   {21, "21st"},   {22, "22nd"},   {23, "23rd"},
                          {101, "101st"}, {111, "111th"}, {112, "112th"}, {-1, "-1st"},
                          {-5, "-5th"},   {-12, "-12th"}, {-21, "-21st"}};
    for (const auto& c : cases) EXPECT_EQ(pos_create(Whole(c.n)), c.text) << c.n;
    // Far beyond 64 bits, so the ending has to come from the whole number itself and not from a
    // conversion to long.
    EXPECT_EQ(pos_create(Whole("100000000000000000000000000002")),
              "100000000000000000000000000002nd");
}

}  // namespace
}  // namespace numbrook::testing
