// The sprint's race and end as the player sees them: at a terminal key by key (the scripted
// console's key line on the fake clock), from a pipe line by line.
#include "numbrook/screens/sprint_race.hpp"

#include <gtest/gtest.h>

#include "support/doubles.hpp"
#include "support/transcript.hpp"

namespace numbrook::testing {
namespace {

using Op = Operation;

// The drawings of a line at a terminal, one a line: each carriage return starts a new one,
// and the blanks and backspaces that wipe a longer line before show as '_' and '<'.
std::string sprint_frames(std::string out) {
    std::string s;
    for (char c : out) {
        if (c == '\r') {
            s += "\n";
        } else if (c == '\b') {
            s += '<';
        } else {
            s += c;
        }
    }
    return s;
}

// Queues the draws of questions: the operation's place among the usual four, then its two
// numbers (for - and ÷ the subtrahend or divisor first, then the answer).
void queue_questions(SeededRandom& random,
                     std::initializer_list<std::tuple<std::size_t, int, int>> questions) {
    for (const auto& [op, a, b] : questions) {
        random.scripted_indexes.push_back(op);
        random.scripted_wholes.push_back(a);
        random.scripted_wholes.push_back(b);
    }
}

struct SprintScreen : ::testing::Test {
    ScreenHarness s;
    SprintSetup setup{{Op::Add, Op::Sub, Op::Mul, Op::Div}, std::nullopt, 10};
    SprintScreen() {
        s.console.echo = false;
        queue_questions(s.random, {{0, 3, 4}, {2, 6, 7}, {3, 4, 9}, {1, 10, 5}, {0, 50, 50}});
    }
    void keys(std::initializer_list<TimedKeys> k) {
        s.console.key_clock = &s.clock;
        s.console.keys.insert(s.console.keys.end(), k.begin(), k.end());
    }
};

TEST_F(SprintScreen, AtATerminalAnswersAreTakenAsTheyAreTyped) {
    keys({
        {1.0, "7"},  // 3 + 4: right at once
        {0.5, "4"},
        {0.5, "3"},
        {0.2, "\x7f"},
        {0.3, "2"},  // 6 x 7: 43 mended to 42
        {0.4, "8"},
        {0.1, "\n"},
        {0.5, "9"},        // 36 ÷ 4: a miss, then 9
        {0.5, "", 100.0},  // stopped for 100 s
        {0.5, "5"},        // 15 - 10
        {1000, ""},        // then nothing till the end
    });
    const SprintRace race = run_sprint_race(s.app, setup, s.random, false, "2024-12-14");
    EXPECT_TRUE(race.finished);
    EXPECT_EQ(race.score(), 4);
    EXPECT_EQ(race.misses(), 1);
    EXPECT_DOUBLE_EQ(race.raced, 10);
    // Drawn again at each key and each second; the stop left out of the time.
    EXPECT_TRANSCRIPT(lines({
                          "",
                          "Time left 10 s   Score 0   3 + 4 = ",
                          "Time left  9 s   Score 1   6 x 7 = ",
                          "Time left  9 s   Score 1   6 x 7 = 4",
                          "Time left  8 s   Score 1   6 x 7 = 43",
                          "Time left  8 s   Score 1   6 x 7 = 4 <",
                          "Time left  8 s   Score 2   36 \u00f7 4 = ",
                          "Time left  8 s   Score 2   36 \u00f7 4 = 8",
                          "Time left  7 s   Score 2   Missed 1   36 \u00f7 4 = ",
                          "Time left  7 s   Score 3   Missed 1   15 - 10 = ",
                          "Time left  6 s   Score 3   Missed 1   15 - 10 = ",
                          "Time left  6 s   Score 4   Missed 1   50 + 50 = ",
                          "Time left  5 s   Score 4   Missed 1   50 + 50 = ",
                          "Time left  4 s   Score 4   Missed 1   50 + 50 = ",
                          "Time left  3 s   Score 4   Missed 1   50 + 50 = ",
                          "Time left  2 s   Score 4   Missed 1   50 + 50 = ",
                          "Time left  1 s   Score 4   Missed 1   50 + 50 = ",
                          "Time left  0 s   Score 4   Missed 1   50 + 50 = ",
                      }),
                      sprint_frames(s.console.take()));
    // Each answer's time from its question (or the miss before it), and to its first key.
    struct Timed {
        const char* typed;
        bool right;
        double seconds, thinking;
    };
    const Timed timed[] = {
        {"7", true, 1.0, 1.0}, {"42", true, 1.5, 0.5}, {"8", false, 0.5, 0.4},
        {"9", true, 0.5, 0.5}, {"5", true, 1.0, 1.0},
    };
    ASSERT_EQ(race.answers.size(), std::size(timed));
    for (std::size_t i = 0; i < race.answers.size(); ++i) {
        const SprintAnswer& a = race.answers[i];
        EXPECT_EQ(a.typed, timed[i].typed) << i;
        EXPECT_EQ(a.right, timed[i].right) << i;
        EXPECT_NEAR(a.seconds, timed[i].seconds, 1e-9) << i;
        ASSERT_TRUE(a.thinking) << i;
        EXPECT_NEAR(*a.thinking, timed[i].thinking, 1e-9) << i;
    }
    EXPECT_EQ(race.answers[2].question, 2u);
    EXPECT_EQ(fact_text(race.answers[3].fact), "36 \u00f7 4");
}

// Enter on nothing is no answer, and there is no skipping; Ctrl-C (or the end of input) ends
// the race early with what was answered.
TEST_F(SprintScreen, EnterOnNothingSkipsNothingAndCtrlCEndsEarly) {
    keys({{1.0, "\n"}, {0.5, "  \n"}, {0.5, "7"}, {0.5, "4"}});
    const SprintRace race = run_sprint_race(s.app, setup, s.random, false, "2024-12-14");
    EXPECT_FALSE(race.finished);
    EXPECT_EQ(race.score(), 1);
    EXPECT_EQ(race.misses(), 0);
    EXPECT_DOUBLE_EQ(race.raced, 2.5);
    EXPECT_TRANSCRIPT(lines({
                          "",
                          "Time left 10 s   Score 0   3 + 4 = ",
                          // Enter on nothing, then on blanks: nothing drawn or counted.
                          "Time left  9 s   Score 0   3 + 4 =  ",
                          "Time left  9 s   Score 0   3 + 4 =   ",
                          // "  7" is 7: right.
                          "Time left  8 s   Score 1   6 x 7 =   <<",
                          "Time left  8 s   Score 1   6 x 7 = 4",
                      }),
                      sprint_frames(s.console.take()));
}

// From a pipe: one line an answer; a wrong line is a miss and the same question comes again;
// a line that comes after the time ran out counts for nothing.
TEST_F(SprintScreen, FromAPipeOneLineAnAnswer) {
    s.console.feed({"7", "41", "42", "", "9", "5"});
    // The start, the first question, then one reading a line.
    s.clock.readings = {0, 0, 1, 2, 3, 3.5, 4, 11};
    const SprintRace race = run_sprint_race(s.app, setup, s.random, false, "2024-12-14");
    EXPECT_TRUE(race.finished);
    EXPECT_EQ(race.score(), 3);
    EXPECT_EQ(race.misses(), 1);
    EXPECT_FALSE(race.answers[0].thinking);
    EXPECT_TRANSCRIPT(lines({
                          "Time left 10 s   Score 0   3 + 4 = "
                          "Time left  9 s   Score 1   6 x 7 = "
                          "Time left  8 s   Score 1   Missed 1   6 x 7 = "
                          "Time left  7 s   Score 2   Missed 1   36 \u00f7 4 = "
                          // A blank line: asked again, no miss.
                          "Time left  7 s   Score 2   Missed 1   36 \u00f7 4 = "
                          "Time left  6 s   Score 3   Missed 1   15 - 10 = ",
                      }),
                      s.console.take());
}

}  // namespace
}  // namespace numbrook::testing

namespace numbrook::testing {
namespace {

// A finished two-minute race of the day: 3 right, one of them after a miss, then a miss on the
// question the time ran out on.
SprintRace daily_race() {
    SprintRace race;
    race.daily = true;
    race.date = "2024-12-14";
    race.raced = 120;
    race.finished = true;
    const auto add = [&](std::size_t q, Fact f, const char* expected, const char* typed,
                         double seconds) {
        SprintAnswer a;
        a.question = q;
        a.fact = std::move(f);
        a.expected = expected;
        a.typed = typed;
        a.right = a.expected == a.typed;
        a.seconds = seconds;
        race.answers.push_back(std::move(a));
    };
    add(0, {Op::Add, "38", "47"}, "85", "85", 2.25);
    add(1, {Op::Div, "84", "12"}, "7", "8", 3.0);
    add(1, {Op::Div, "84", "12"}, "7", "7", 1.5);
    add(2, {Op::Mul, "6", "7"}, "42", "42", 1.0);
    add(3, {Op::Sub, "90", "34"}, "56", "65", 2.0);
    return race;
}

TEST(SprintEnd, TheScoreTheBestsTheSpeedAndTheShareLine) {
    ScreenHarness s;
    const SprintBests before{SprintBest{2, "2024-12-01"}, std::nullopt};
    show_sprint_end(s.app, daily_race(), before);
    EXPECT_TRANSCRIPT(lines({
                          "",
                          "Sprint: time is up",
                          "===========================================",
                          "Setup            : +-x\u00f7, 120 s, daily",
                          "Score            : 3",
                          "Misses           : 2",
                          "Best, this setup : 3  New best! (was 2 on 2024-12-01)",
                          "Best today       : 3",
                          "Answers a minute : 1.5",
                          "Median time      : + 2.25s   x 1.0s   \u00f7 4.5s",
                          "The slowest questions",
                          "  4.5s    84 \u00f7 12 = 7 (1 miss)",
                          "  2.25s   38 + 47 = 85",
                          "  1.0s    6 x 7 = 42",
                          "Numbrook daily 2024-12-14 (+-x\u00f7, 120 s): 3",
                          "===========================================",
                      }),
                      s.console.take());
}

TEST(SprintEnd, TheBestsAsTheyStoodAndAsTheRaceLeavesThem) {
    struct Case {
        const char* what;
        SprintBests before;
        bool finished;
        std::vector<std::string> shown;  // the two lines of bests, and what follows them
        SprintBests after;
    };
    const SprintBest three{3, "2024-12-14"}, two_today{2, "2024-12-14"}, nine{9, "2024-12-01"},
        five_yesterday{5, "2024-12-13"};
    const Case cases[] = {
        {"the first race of the setup",
         {},
         true,
         {"Best, this setup : 3  New best!", "Best today       : 3", "Answers a minute : 1.5"},
         {three, three}},
        {"a best of today beaten, not the setup's",
         {nine, two_today},
         true,
         {"Best, this setup : 9 on 2024-12-01", "Best today       : 3  New best today!",
          "Answers a minute : 1.5"},
         {nine, three}},
        {"yesterday's best is not today's",
         {nine, five_yesterday},
         true,
         {"Best, this setup : 9 on 2024-12-01", "Best today       : 3  New best today!",
          "Answers a minute : 1.5"},
         {nine, three}},
        {"nothing beaten: an equal score is no new best",
         {three, three},
         true,
         {"Best, this setup : 3 on 2024-12-14", "Best today       : 3", "Answers a minute : 1.5"},
         {three, three}},
        {"ended early: no best, whatever the score",
         {},
         false,
         {"Best, this setup : none yet", "Best today       : none yet",
          "Ended early: no best is set."},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScreenHarness s;
        SprintRace race = daily_race();
        race.daily = false;
        race.finished = c.finished;
        show_sprint_end(s.app, race, c.before);
        const std::string out = s.console.take();
        const std::size_t at = out.find("Best, this setup");
        ASSERT_NE(at, std::string::npos) << out;
        EXPECT_EQ(out.substr(at, out.find('\n', out.find('\n', out.find('\n', at) + 1) + 1) - at),
                  c.shown[0] + "\n" + c.shown[1] + "\n" + c.shown[2])
            << out;
        EXPECT_EQ(with_race(c.before, race), c.after);
    }
    // A race without a right answer sets no best either.
    SprintRace none;
    none.finished = true;
    none.date = "2024-12-14";
    EXPECT_EQ(with_race({}, none), SprintBests{});
}

// After a race: r or Enter races again, q (or the end of input) leaves; at a terminal one key,
// and keys typed in the half second after the end count for nothing.
TEST(SprintEnd, OneKeyRacesAgainOrLeaves) {
    struct Case {
        const char* what;
        std::vector<TimedKeys> keys;
        bool again;
        const char* shown;  // after the prompt
    };
    const Case cases[] = {
        {"r", {{0.1, "r"}}, true, ">> r\n"},
        {"Enter", {{0.1, "\n"}}, true, ">> \n"},
        {"q", {{0.1, "q"}}, false, ">> q\n"},
        {"other keys do nothing", {{0.1, "7"}, {0.1, "x"}, {4000, "q"}}, false, ">> q\n"},
        {"Ctrl-D", {{0.1, "\x04"}}, false, ">> \n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScreenHarness s;
        s.console.key_clock = &s.clock;
        s.console.keys.assign(c.keys.begin(), c.keys.end());
        EXPECT_EQ(sprint_again(s.app), c.again);
        EXPECT_EQ(s.console.take(), std::string("[r] Race again   [q] Leave\n") + c.shown);
        EXPECT_EQ(s.clock.sleeps, std::vector<double>{0.5});
    }
    struct LineCase {
        std::vector<std::string> lines;
        bool again;
        const char* shown;
    };
    const LineCase line_cases[] = {
        {{"r"}, true, ">> r\n"},  {{""}, true, ">> \n"},
        {{"q"}, false, ">> q\n"}, {{"x", "q"}, false, ">> x\n[Error] Invalid Input\n>> q\n"},
        {{}, false, ">> \n"},
    };
    for (const LineCase& c : line_cases) {
        ScreenHarness s;
        s.console.feed(c.lines);
        EXPECT_EQ(sprint_again(s.app), c.again);
        EXPECT_EQ(s.console.take(), std::string("[r] Race again   [q] Leave\n") + c.shown);
    }
}

}  // namespace
}  // namespace numbrook::testing
