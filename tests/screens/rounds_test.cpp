// The round loop: countdown, status lines, marking, accuracy, combo, score and times.
#include "numbrook/screens/rounds.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>

#include "numbrook/game/results.hpp"
#include "support/doubles.hpp"
#include "support/game_print.hpp"
#include "support/transcript.hpp"
#include "support/wholes.hpp"

namespace numbrook::testing {
namespace {

// Plays whole games through play_rounds on scripted doubles and checks three results: the text
// printed, the app.record left behind and the list of clock sleeps. A test first sets both number
// ranges and the round count in app.config, queues the typed lines, then calls play_rounds, which
// reads one line for each round and throws EndOfInput when they run out. The play helper does this
// from a string of marks, and status_lines picks the running totals out of the output. Clock
// readings and random draws are scripted too, so times and questions can be compared exactly.
struct Game : ScreenHarness {
    using ScreenHarness::ScreenHarness;
    // Every question of a one-number range is "n + n".
    void one_number(long n) {
        app.config.ran_num1 = Whole(n);
        app.config.ran_num2 = Whole(n);
    }
    // Plays rounds answered from "c" (correct, for 1 + 1) and "w" (wrong) marks.
    void play(const std::string& marks) {
        one_number(1);
        // The round count equals the number of marks, so the game uses up exactly the lines fed
        // below.
        app.config.noround = Whole(static_cast<long>(marks.size()));
        // "2" is right only because one_number(1) makes each question 1 + 1. A mark other than 'c'
        // feeds "x", which is a wrong answer.
        for (char m : marks) console.feed({m == 'c' ? "2" : "x"});
        play_rounds(app);
    }
};

// The first line found is the one printed before round 1, so a game of n rounds gives n + 1 lines
// and index i holds the totals after round i.
std::vector<std::string> status_lines(const std::string& out) {
    std::vector<std::string> found;
    std::istringstream in(out);
    for (std::string l; std::getline(in, l);)
        if (l.find("Score :") != std::string::npos) found.push_back(l);
    return found;
}

TEST(Rounds, ThreeRoundGameTranscript) {
    Game g;
    g.app.config.noround = Whole(3);
    // Two draws when the generator is made, then two operands per round.
    g.random.scripted_wholes = {0, 0, 7, 5, 3, 4, 1, 1};
    // Eight readings, in the order the game takes them: the start at "GO!!", a begin and an end
    // for each of three rounds, then the end of the game.
    g.clock.readings = {100.0, 101.0, 103.3456, 104.0, 104.5678, 105.0, 117.3456, 118.0};
    g.console.feed({"12", "6", "2"});
    play_rounds(g.app);
    // The accuracy starts at 100. The wrong answer takes it to 75, and the next correct one closes
    // a quarter of the gap to 100: 75 + 25 / 4 = 81.25.
    EXPECT_TRANSCRIPT(lines({"",
                             "Get ready",
                             "3",
                             "2",
                             "1",
                             "GO!!",
                             "",
                             "100.0%  0 | 0  x0  Score : 0",
                             "",
                             "Round 1 :",
                             "7 + 5 = ?? 12",
                             "Correct!!",
                             "",
                             "100.0%  1 | 0  x1  Score : 1",
                             "",
                             "Round 2 :",
                             "3 + 4 = ?? 6",
                             "Wrong!!",
                             "",
                             "75.0%  1 | 1  x0  Score : 1",
                             "",
                             "Round 3 :",
                             "1 + 1 = ?? 2",
                             "Correct!!",
                             "",
                             "81.25%  2 | 1  x1  Score : 2"}),
                      g.console.output);

    // Four countdown seconds, then the finish pause at its default length.
    EXPECT_EQ(g.clock.sleeps, (std::vector<double>{1, 1, 1, 1, 1.5}));
    // Each round from just before its header to just after its line; the game from "GO!!" to
    // the end of the last round.
    const GameRecord expected{.setup = g.app.config,
                              .rounds = {{"7 + 5 = ?? ", "12", "12", true, 101.0, 103.3456},
                                         {"3 + 4 = ?? ", "6", "7", false, 104.0, 104.5678},
                                         {"1 + 1 = ?? ", "2", "2", true, 105.0, 117.3456}},
                              .right = 2,
                              .wrong = 1,
                              .combo = 1,
                              .highest_combo = 1,
                              .score = 2,
                              .accuracy = 81.25,
                              .start = 100.0,
                              .end = 118.0};
    // The record keeps the raw clock readings, such as 103.3456. Rounding is left to
    // compute_results.
    EXPECT_EQ(g.app.record, expected);
    // Rounded times, and their shares of 18 s computed from the rounded times.
    EXPECT_EQ(compute_results(g.app.record, 5).round_times,
              (std::vector<RoundTime>{{2.35, 13.06}, {0.57, 3.17}, {12.35, 68.61}}));
}

TEST(Rounds, ColouredCountdownStatusAndVerdicts) {
    Game g(true);
    // With 2 + 2 as each question, "4" is right and "5" is wrong, so one game shows both verdict
    // colours.
    g.one_number(2);
    g.app.config.noround = Whole(2);
    g.console.feed({"4", "5"});
    play_rounds(g.app);
    auto status = [](const std::string& accu, const std::string& c, const std::string& w,
                     const std::string& combo, const std::string& score) {
        // The separators and the score's value stay uncoloured; only its label "Score :" has a
        // colour.
        return fg256("51", accu) + "  " + fg256("46", c) + " | " + fg256("196", w) + "  " +
               fg256("226", combo) + "  " + fg256("8", "Score :") + " " + score;
    };
    EXPECT_TRANSCRIPT(lines({"",
                             "Get ready",
                             fg256("196", "3"),
                             fg256("208", "2"),
                             fg256("226", "1"),
                             fg256("46", "GO!!"),
                             "",
                             status("100.0%", "0", "0", "x0", "0"),
                             "",
                             "Round 1 :",
                             "2 + 2 = ?? 4",
                             fg256("46", "Correct!!"),
                             "",
                             status("100.0%", "1", "0", "x1", "1"),
                             "",
                             "Round 2 :",
                             "2 + 2 = ?? 5",
                             fg256("196", "Wrong!!"),
                             "",
                             status("75.0%", "1", "1", "x0", "1")}),
                      g.console.output);
}

TEST(Rounds, TenCorrectScoresCappedByMaxComboScore) {
    Game g;
    g.play("cccccccccc");
    const auto st = status_lines(g.console.output);
    ASSERT_EQ(st.size(), 11u);
    // A correct answer adds the combo it reaches, but no more than 5 by default: 1 + 2 + 3 + 4 + 5
    // = 15, then 5 more for each answer up to 40.
    const char* scores[] = {"1", "3", "6", "10", "15", "20", "25", "30", "35", "40"};
    for (int i = 0; i < 10; ++i) {
        // Entry 0 is the line before the first round, hence i + 1. The combo shown goes on to x10
        // although the points stop growing at 5.
        EXPECT_EQ(st[i + 1], "100.0%  " + std::to_string(i + 1) + " | 0  x" +
                                 std::to_string(i + 1) + "  Score : " + scores[i]);
    }
    EXPECT_EQ(g.app.record.highest_combo, 10);
    EXPECT_EQ(g.app.record.score, 40);
    EXPECT_EQ(g.app.record.accuracy, 100.0);
}

TEST(Rounds, MaxComboScoreIsReadAsWholeNumber) {
    struct Case {
        SettingValue max;
        long score;  // after six correct answers
    };
    // The limit is cut to a whole number, so 2.9 acts as 2, and text is read as a number. There is
    // no floor: with -1 the smaller of combo and limit is -1 each time, and six answers give -6.
    const Case cases[] = {{Whole(2), 1 + 2 + 2 + 2 + 2 + 2},
                          {2.9, 1 + 2 + 2 + 2 + 2 + 2},
                          {Whole(0), 0},
                          {Whole(-1), -6},
                          {std::string("3"), 1 + 2 + 3 + 3 + 3 + 3}};
    for (const auto& c : cases) {
        Game g;
        g.set(SettingKey::MaxComboScore, c.max);
        g.play("cccccc");
        EXPECT_EQ(g.app.record.score, c.score);
    }
}

TEST(Rounds, WrongAnswerResetsComboNotHighestCombo) {
    Game g;
    // The combo runs 1, 2, 0, 1. The wrong answer adds nothing to the score and takes nothing from
    // it, and the count starts again at one point.
    g.play("ccwc");
    EXPECT_EQ(g.app.record.combo, 1);
    EXPECT_EQ(g.app.record.highest_combo, 2);
    EXPECT_EQ(g.app.record.score, 1 + 2 + 1);
}

TEST(Rounds, AccuracyShownWithTwoDecimals) {
    Game g;
    g.play("wccc");
    const auto st = status_lines(g.console.output);
    ASSERT_EQ(st.size(), 5u);
    EXPECT_EQ(st[1], "75.0%  0 | 1  x0  Score : 0");
    EXPECT_EQ(st[2], "81.25%  1 | 1  x1  Score : 1");
    // The value here is 85.9375, rounded for display only.
    EXPECT_EQ(st[3], "85.94%  2 | 1  x2  Score : 3");
    EXPECT_EQ(st[4], "89.45%  3 | 1  x3  Score : 6");
    // The record holds the full value behind the 89.45 on screen, so later rounds build on the
    // unrounded accuracy.
    EXPECT_EQ(g.app.record.accuracy, 89.453125);
}

TEST(Rounds, AccuracyDoubleArithmetic) {
    struct Case {
        long t;
        std::string marks;
        double accu;
        std::string shown;
    };
    // With T = 50 a wrong answer leaves 50 and each correct one halves the gap to 100; 52 of them
    // stop one double below 100, and the 53rd reaches it. With T = 0 nothing moves, with T = 100
    // one correct answer closes the whole gap, and with T = 200 a wrong one gives 100 - 200 =
    // -100, with no floor at zero.
    const Case cases[] = {
        {50, "w" + std::string(53, 'c'), 100.0, "100.0%"},
        {50, "w" + std::string(52, 'c'), 99.99999999999999, "100.0%"},
        {25, "w" + std::string(120, 'c'), 99.99999999999997, "100.0%"},
        {0, "wwc", 100.0, "100.0%"},
        {100, "w", 0.0, "0.0%"},
        {100, "wc", 100.0, "100.0%"},
        {200, "w", -100.0, "-100.0%"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("T = " + std::to_string(c.t) + ", " + c.marks);
        Game g;
        g.set(SettingKey::PersentTorrance, Whole(c.t));
        g.play(c.marks);
        EXPECT_EQ(g.app.record.accuracy, c.accu);
        const auto st = status_lines(g.console.output);
        // The accuracy is the text before the first space of the last status line.
        // 99.99999999999999 shows as "100.0%" there, though the record above still tells the two
        // apart.
        EXPECT_EQ(st.back().substr(0, st.back().find(' ')), c.shown);
    }
}

TEST(Rounds, TypedLinesStoredVerbatim) {
    Game g;
    g.one_number(1);
    g.app.config.noround = Whole(4);
    // Answers are compared as text, not as numbers: spaces or a leading zero make a 2 wrong, and
    // an empty line is a wrong answer, not a request to ask again.
    g.console.feed({"", " 2 ", "2", "02"});
    play_rounds(g.app);
    // The clock stands still at 1000 s.
    auto round = [](const std::string& typed, bool right) {
        return Round{"1 + 1 = ?? ", typed, "2", right, 1000.0, 1000.0};
    };
    EXPECT_EQ(g.app.record.rounds, (std::vector<Round>{round("", false), round(" 2 ", false),
                                                       round("2", true), round("02", false)}));
}

TEST(Rounds, AnswerTimesRoundedAndRead) {
    Game h;
    h.one_number(1);
    h.app.config.noround = Whole(4);
    // One reading for the start, two for each of the four rounds and one for the end: ten in all.
    h.clock.readings = {0.0, 10.0, 12.3456, 20.0, 20.5678, 30.0, 42.3456, 50.0, 50.9985, 60.0};
    h.console.feed({"2", "2", "2", "2"});
    play_rounds(h.app);
    // The total runs from the first reading to the last, so it includes the gaps between rounds.
    // That is why the shares below add up to far less than 100.
    EXPECT_EQ(h.app.record.total_time(), 60.0);
    // 2.35 / 60 x 100 = 3.9166..., 0.57 -> 0.95, 12.35 -> 20.5833..., 1.0 -> 1.6666...
    EXPECT_EQ(compute_results(h.app.record, 5).round_times,
              (std::vector<RoundTime>{{2.35, 3.92}, {0.57, 0.95}, {12.35, 20.58}, {1.0, 1.67}}));
}

TEST(Rounds, FinishPauseDuration) {
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        SettingValue pause;
        std::vector<double> tail;  // sleeps after the four countdown seconds
    };
    // Numbers and numeric text both work. Zero, negative and nan values give no sleep call at all,
    // and anything above a minute, infinity included, is held to 60 seconds.
    const Case cases[] = {
        {1.5, {1.5}},  {0.25, {0.25}}, {Whole(3), {3.0}},  {std::string("2.5"), {2.5}},
        {0.0, {}},     {-1.0, {}},     {std::nan(""), {}}, {inf, {60.0}},
        {1e9, {60.0}},
    };
    for (const auto& c : cases) {
        Game g;
        g.set(SettingKey::PauseFinishDur, c.pause);
        g.play("c");
        std::vector<double> expected{1, 1, 1, 1};
        expected.insert(expected.end(), c.tail.begin(), c.tail.end());
        EXPECT_EQ(g.clock.sleeps, expected);
    }
}

// The pause after the last round is not part of the game's time: with a clock that moves on
// while it sleeps, the total is from the first question to the last answer.
TEST(Rounds, FinishPauseIsNotCountedInTheTotalTime) {
    Game g;
    // The clock now starts at 1000 and moves only by sleeping: 4 s of countdown plus the 1.5 s
    // pause.
    g.clock.sleep_advances = true;
    g.set(SettingKey::PauseFinishDur, 1.5);
    g.play("cc");
    const GameRecord& r = g.app.record;
    EXPECT_EQ(g.clock.sleeps, (std::vector<double>{1, 1, 1, 1, 1.5}));
    EXPECT_EQ(r.start, 1004.0);  // after the countdown's four seconds
    EXPECT_EQ(r.end, 1004.0);    // before the pause
    EXPECT_EQ(r.total_time(), 0.0);
    // Proves that the pause did move the clock, so the zero total above is not just the result of
    // a clock standing still.
    EXPECT_EQ(g.clock.time, 1005.5);
}

TEST(Rounds, AccuracyLeavingTheFiniteRangeStillPlays) {
    // f = T / 100 is infinite: a wrong answer sends the accuracy to -inf, the next correct one
    // to nan; a negative huge T sends it to +inf.
    Game g;
    // A 1 with 400 zeros is beyond the largest double, about 1.8e308, so it becomes infinity when
    // turned into one.
    g.set(SettingKey::PersentTorrance, Whole("1" + std::string(400, '0')));
    g.play("wc");
    // The correct answer adds an infinite step to -inf, which gives nan. A nan differs even from
    // itself, so EXPECT_EQ could not check it.
    EXPECT_TRUE(std::isnan(g.app.record.accuracy));
    auto st = status_lines(g.console.output);
    EXPECT_EQ(st[1], "-inf%  0 | 1  x0  Score : 0");
    // Combo and score do not depend on the accuracy and go on counting as usual.
    EXPECT_EQ(st[2], "nan%  1 | 1  x1  Score : 1");

    Game h;
    h.set(SettingKey::PersentTorrance, Whole("-1" + std::string(400, '0')));
    h.play("w");
    EXPECT_EQ(h.app.record.accuracy, std::numeric_limits<double>::infinity());
}

TEST(Rounds, NewGameEmptiesTheRecord) {
    Game g;
    g.play("wcc");
    // The second game runs on the same app. Without a reset, its record would still hold the three
    // rounds and the wrong count of the first.
    g.play("c");
    // Only the last game: one round, its counts, and the setup it was played with.
    const GameRecord expected{.setup = g.app.config,
                              .rounds = {{"1 + 1 = ?? ", "2", "2", true, 1000.0, 1000.0}},
                              .right = 1,
                              .wrong = 0,
                              .combo = 1,
                              .highest_combo = 1,
                              .score = 1,
                              .accuracy = 100.0,
                              .start = 1000.0,
                              .end = 1000.0};
    EXPECT_EQ(g.app.record, expected);
}

TEST(Rounds, TypedRoundCountPlaysItsValue) {
    Game g;
    g.one_number(1);
    // The count may be held as typed text. Here "007" plays seven rounds, and the record's setup
    // keeps the typed form.
    g.app.config.noround = std::string("007");
    g.console.feed(std::vector<std::string>(7, "2"));
    play_rounds(g.app);
    EXPECT_EQ(g.app.record.rounds.size(), 7u);
    EXPECT_EQ(g.app.record.setup.noround, ConfigNumber(std::string("007")));
    // No line is left over, so the loop stopped after the seventh answer.
    EXPECT_TRUE(g.console.input.empty());
}

TEST(Rounds, EndOfInputDuringARoundEndsTheGame) {
    Game g;
    g.one_number(1);
    g.app.config.noround = Whole(3);
    g.console.feed({"2"});
    // One line is fed for three rounds, so the read in round 2 finds no input and the exception
    // leaves play_rounds.
    EXPECT_THROW(play_rounds(g.app), EndOfInput);
    EXPECT_EQ(g.app.record.right, 1);
    // The answered round stays in the record, and the round cut short is not added to it.
    EXPECT_EQ(g.app.record.rounds.size(), 1u);
}

// At a terminal, an empty line that comes within 0.3 s of its question is the second press of
// the Enter before it: dropped, and the question shown again; later, an empty line is an
// answer. From a pipe every line is an answer, as before.
TEST(Rounds, ASecondEnterAtATerminalIsNoAnswer) {
    const std::vector<std::string> start = {
        "", "Get ready", "3", "2", "1", "GO!!", "", "100.0%  0 | 0  x0  Score : 0", ""};
    struct Case {
        bool terminal;
        std::deque<double> readings;  // the game's start, then each round's
        std::vector<std::string> shown;
    };
    const std::vector<Case> cases = {
        // Round 1: the empty line after 0.1 s, then "2"; round 2: the empty line after 0.5 s.
        {true,
         {100.0, 101.0, 101.1, 102.0, 103.0, 103.5, 104.0},
         {"Round 1 :", "1 + 1 = ?? ", "1 + 1 = ?? 2", "Correct!!", "",
          "100.0%  1 | 0  x1  Score : 1", "", "Round 2 :", "1 + 1 = ?? ", "Wrong!!"}},
        {false,
         {100.0, 101.0, 102.0, 103.0, 103.5, 104.0},
         {"Round 1 :", "1 + 1 = ?? ", "Wrong!!"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.terminal ? "terminal" : "pipe");
        Game g;
        g.console.at_terminal = c.terminal;
        g.clock.readings = c.readings;
        g.console.feed({"", "2", ""});
        g.one_number(1);
        g.app.config.noround = Whole(2);
        play_rounds(g.app);
        std::string shown;
        for (const std::vector<std::string>* part : {&start, &c.shown})
            for (const std::string& l : *part) shown += l + "\n";
        EXPECT_TRANSCRIPT(shown, g.console.output.substr(0, shown.size()));
        ASSERT_EQ(g.app.record.rounds.size(), 2u);
        EXPECT_EQ(g.app.record.rounds[0].typed, c.terminal ? "2" : "");
        EXPECT_EQ(g.app.record.rounds[1].typed, c.terminal ? "" : "2");
    }
}

// An answer is read as long as the question's answer is: the console is asked for a line of
// that length (its usual limit stays for shorter answers).
TEST(Rounds, TheLineReadIsAsLongAsTheAnswer) {
    Game g;
    g.app.config.noround = Whole(1);
    const Whole big = pow10(30);
    g.app.config.ran_num1 = big;
    g.app.config.ran_num2 = big;
    g.app.config.add_key = "0";
    g.app.config.muti_key = "1";
    g.console.feed({whole_text(big * big)});
    play_rounds(g.app);
    EXPECT_EQ(g.console.limits, std::vector<std::size_t>{61});
    EXPECT_EQ(g.app.record.right, 1);
}

}  // namespace
}  // namespace numbrook::testing
