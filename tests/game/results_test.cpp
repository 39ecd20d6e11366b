// The results of a finished game: rounded times and shares, the minute split, the average,
// the marked rounds, the shares of answers, the rank and the highest score.
#include "numbrook/game/results.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "support/example_game.hpp"

namespace numbrook::testing {
namespace {

TEST(GameResults, ExampleGame) {
    GameResults expected;
    expected.minutes = 0;
    expected.seconds = 4.75;
    // Each share from the rounded time: 1.52 / 4.75 x 100 = 32, 48.42..., 18.31...
    expected.round_times = {{1.52, 32.0}, {2.3, 48.42}, {0.87, 18.32}};
    expected.average = 1.5633333333333332;
    expected.right_share = 2.0 / 3 * 100;
    expected.wrong_share = 1.0 / 3 * 100;
    expected.marks = TimeMarks{{3, 0.87, 18.32}, {2, 2.3, 48.42}, {1, 1.52, 32.0}};
    expected.highest_score = 6;
    expected.rank = Rank::A;
    expected.perfect = false;
    EXPECT_EQ(example_results(), expected);
}

TEST(GameResults, PerfectGame) {
    const GameResults res = compute_results(timed_game(std::vector<double>(10, 1.5), 15.0), 5);
    EXPECT_TRUE(res.perfect);
    EXPECT_EQ(res.rank, Rank::SXPlus);
    EXPECT_EQ(res.highest_score, 40);
    EXPECT_EQ(res.right_share, 100.0);
    EXPECT_EQ(res.wrong_share, 0.0);
    EXPECT_EQ(res.round_times, std::vector<RoundTime>(10, RoundTime{1.5, 10.0}));
}

TEST(GameResults, TotalTimeSplit) {
    struct Case {
        double total;
        long minutes;
        double seconds;
    };
    const Case cases[] = {
        {5.4321, 0, 5.4321}, {59.996, 0, 59.996}, {60.0, 0, 60.0},
        {61.5, 1, 1.5},      {120.0, 1, 60.0},    {130.25, 2, 10.25},
        {3600.0, 59, 60.0},  {3600.5, 60, 0.5},   {0.0, 0, 0.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.total);
        const GameResults res = compute_results(timed_game({1.0}, c.total), 5);
        EXPECT_EQ(res.minutes, c.minutes);
        EXPECT_EQ(res.seconds, c.seconds);
    }
}

TEST(GameResults, MinuteSplitMatchesRepeatedSubtraction) {
    // Totals around many multiples of 60, and long games, against the plain loop.
    std::vector<double> totals;
    for (double k : {1.0, 2.0, 3.0, 7.0, 59.0, 60.0, 61.0, 1000.0, 12345.0, 1e6, 3e7}) {
        const double t = 60 * k;
        totals.insert(totals.end(), {t, std::nextafter(t, 0.0), std::nextafter(t, 1e300), t + 0.001,
                                     t - 0.001, t + 59.999, t + 0.1});
    }
    totals.push_back(1e9 / 7);
    for (double total : totals) {
        SCOPED_TRACE(total);
        double s = total;
        long m = 0;
        while (s > 60) {
            s -= 60;
            ++m;
        }
        Whole minutes;
        double seconds = 0;
        split_minutes(total, minutes, seconds);
        EXPECT_EQ(minutes, m);
        EXPECT_EQ(seconds, s);
    }
}

TEST(GameResults, RoundTimesAndSharesFromTheClockReadings) {
    // Each time rounded by adaptive_sig and read back; each share computed from the rounded
    // time (2.35 / 60 x 100 = 3.9166...) and rounded alike.
    GameRecord r;
    r.rounds = {{"", "", "", true, 10.0, 12.3456},
                {"", "", "", true, 20.0, 20.5678},
                {"", "", "", true, 30.0, 42.3456},
                {"", "", "", true, 50.0, 50.9985}};
    r.start = 0.0;
    r.end = 60.0;
    EXPECT_EQ(compute_results(r, 5).round_times,
              (std::vector<RoundTime>{{2.35, 3.92}, {0.57, 0.95}, {12.35, 20.58}, {1.0, 1.67}}));
}

TEST(GameResults, MarkedRoundsMedianAndTies) {
    struct Case {
        std::vector<double> times;
        std::size_t fastest, slowest, median;
    };
    const Case cases[] = {
        {{3.0, 1.0, 2.0, 4.0}, 2, 4, 3},  // an even count takes the lower middle
        {{2.0, 1.0, 1.0}, 2, 1, 2},       // a tie marks its first round
        {{5.0}, 1, 1, 1},
        {{4.0, 4.0, 4.0, 4.0}, 1, 1, 1},
        {{1.0, 2.0, 3.0, 4.0, 5.0}, 1, 5, 3},
        {{9.0, 7.0, 8.0, 7.0, 9.0, 8.0}, 2, 1, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.times));
        const GameResults res = compute_results(timed_game(c.times, 100.0), 5);
        ASSERT_TRUE(res.marks);
        // At a total of 100 s every share equals its time.
        auto marked = [&](std::size_t round) {
            const double t = c.times[round - 1];
            return MarkedRound{round, t, t};
        };
        EXPECT_EQ(*res.marks, (TimeMarks{marked(c.fastest), marked(c.slowest), marked(c.median)}));
    }
}

TEST(GameResults, SharesBesideTheTimesTakenOverTheWholeList) {
    // A clock that ran backwards makes the total negative: the fastest round then holds the
    // largest share, and the share beside each time is still the extreme of all shares.
    const GameResults res = compute_results(timed_game({2.0, 1.0, 3.0, 4.0}, -10.0), 5);
    ASSERT_TRUE(res.marks);
    EXPECT_EQ(res.round_times,
              (std::vector<RoundTime>{{2.0, -20.0}, {1.0, -10.0}, {3.0, -30.0}, {4.0, -40.0}}));
    EXPECT_EQ(*res.marks, (TimeMarks{{2, 1.0, -40.0}, {4, 4.0, -10.0}, {1, 2.0, -30.0}}));
}

TEST(GameResults, AverageIsACompensatedSum) {
    // Ten times 0.1 average exactly 0.1 (a plain sum gives less).
    EXPECT_EQ(compute_results(timed_game(std::vector<double>(10, 0.1), 1.0), 5).average, 0.1);
}

TEST(GameResults, ShareTexts) {
    struct Case {
        long of, rounds;
        std::string text;
    };
    const Case cases[] = {{1, 3, "33.33"}, {2, 3, "66.67"}, {1, 12, "8.33"},  {1, 6, "16.67"},
                          {0, 7, "0.0"},   {7, 7, "100.0"}, {49, 70, "70.0"}, {23, 40, "57.5"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.of) + " of " + std::to_string(c.rounds));
        // Right and wrong shares by the same rule.
        GameRecord r = timed_game(std::vector<double>(static_cast<std::size_t>(c.rounds), 1.0), 9);
        r.right = c.of;
        r.wrong = c.of;
        const GameResults res = compute_results(r, 5);
        EXPECT_EQ(share_text(res.right_share), c.text);
        EXPECT_EQ(share_text(res.wrong_share), c.text);
    }
}

TEST(GameResults, Ranks) {
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double accuracy;
        Rank rank;
        const char* name;
    };
    const Case cases[] = {
        {100.0, Rank::SXPlus, "SX+"},
        {150.0, Rank::SX, "SX"},
        {inf, Rank::SX, "SX"},
        {97.5, Rank::SX, "SX"},
        {97.49, Rank::EXPlus, "EX+"},
        {92.5, Rank::EX, "EX"},
        {90.0, Rank::XPlus, "X+"},
        {87.5, Rank::X, "X"},
        {85.0, Rank::SPlus, "S+"},
        {82.5, Rank::S, "S"},
        {80.0, Rank::APlus, "A+"},
        {75.0, Rank::A, "A"},
        {70.0, Rank::BPlus, "B+"},
        {65.0, Rank::B, "B"},
        {60.0, Rank::C, "C"},
        {50.0, Rank::D, "D"},
        {25.0, Rank::F, "F"},
        {24.999, Rank::FMinus, "F-"},
        {std::nan(""), Rank::FMinus, "F-"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.accuracy);
        GameRecord r = timed_game({1.0}, 1.0);
        r.accuracy = c.accuracy;
        const GameResults res = compute_results(r, 5);
        EXPECT_EQ(res.rank, c.rank);
        EXPECT_STREQ(rank_name(res.rank), c.name);
        EXPECT_EQ(res.perfect, c.accuracy == 100.0);
    }
}

TEST(GameResults, GameWithoutRounds) {
    const GameResults res = compute_results(timed_game({}, 0.0), 5);
    EXPECT_TRUE(res.round_times.empty());
    EXPECT_FALSE(res.marks);
    EXPECT_TRUE(std::isnan(res.average));
    EXPECT_TRUE(std::isnan(res.right_share));
    EXPECT_EQ(res.highest_score, 0);
}

}  // namespace
}  // namespace numbrook::testing
