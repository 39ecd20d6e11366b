// `numbrook coach` on real files: after a classic game with two misses, the coach asks both
// first, brings back the one missed again within five questions, records the session, and the
// report shows it. Its options on the command line, and where new facts come from.
#include "numbrook/program/coach_command.hpp"

#include <gtest/gtest.h>

#include <deque>
#include <set>

#include "numbrook/game/question_text.hpp"
#include "numbrook/program/program.hpp"
#include "support/program_folder.hpp"

namespace numbrook::testing {
namespace {

// A player: menus answered from a script, questions ("... = ?? ") answered right unless they
// are to be missed, each in `seconds` on the clock; the answer of a miss typed when asked.
class Player : public Console {
  public:
    explicit Player(FakeClock& clock) : clock_(clock) {}
    void write(std::string_view text) override { output.append(text); }
    std::optional<std::string> read_line() override {
        const std::string prompt = output.substr(output.rfind('\n') + 1);
        if (const std::optional<QuestionParts> q = read_question(prompt)) {
            asked.push_back(prompt.substr(0, prompt.size() - 6));
            clock_.time += seconds;
            const std::string answer = expected_answer(*q).value_or("?");
            return miss.contains(asked.back()) ? "-" + answer : answer;
        }
        if (prompt.starts_with("  Type it: ")) {
            const std::string fact = prompt.substr(11, prompt.size() - 14);
            return expected_answer(*read_question(fact + " = ?? ")).value_or("?");
        }
        if (lines.empty()) return std::nullopt;
        std::string line = lines.front();
        lines.pop_front();
        return line;
    }

    std::string output;
    std::deque<std::string> lines;
    std::set<std::string> miss;      // questions to answer wrong: "7 x 8"
    std::vector<std::string> asked;  // every question met, in order: "7 x 8"
    double seconds = 1;

  private:
    FakeClock& clock_;
};

// A classic game of four multiplications over 6..8: 7 x 8 and 6 x 7 missed.
void play_a_game(Folder& f, Player& p, App& app) {
    f.random.scripted_wholes = {6, 6, 7, 8, 6, 7, 8, 8, 6, 6};
    f.random.scripted_indexes = {0, 0, 0, 0, 0};
    p.lines = {"s", "q1 4", "q2 6 8", "q3 0 0 1 0", "s", "n", "", "", "x", "x", "1"};
    p.miss = {"7 x 8", "6 x 7"};
    ASSERT_EQ(run(app, {.record_history = true}), 0);
    ASSERT_EQ(p.asked, (std::vector<std::string>{"7 x 8", "6 x 7", "8 x 8", "6 x 6"}));
    p.asked.clear();
    p.miss.clear();
    p.output.clear();
}

TEST(CoachCommand, MissedFactsComeFirstAndEveryFactOfTheRangeBeforeAnyTwice) {
    Folder f;
    Player p(f.clock);
    App app{Seams{p, f.clock, f.calendar, f.random, f.files, f.https, f.keys}};
    play_a_game(f, p, app);
    p.miss = {"6 x 7"};
    EXPECT_EQ(run_coach(app, read_command_line({"coach", "--questions", "12"})), 0);
    // The two missed first; then the other seven facts of x over 6..8 once each; then the
    // nine are fewer than the ten questions a fact waits before it is asked again.
    ASSERT_EQ(p.asked.size(), 9u) << p.output;
    EXPECT_EQ(std::set<std::string>(p.asked.begin(), p.asked.begin() + 2),
              (std::set<std::string>{"7 x 8", "6 x 7"}));
    EXPECT_EQ(std::set<std::string>(p.asked.begin(), p.asked.end()).size(), 9u);
    for (const std::string& q : p.asked) EXPECT_NE(q.find(" x "), std::string::npos) << q;
    EXPECT_NE(p.output.find("Drills: x on 6 to 8, bar 3.0s, 2 facts due, 12 questions\n"),
              std::string::npos)
        << p.output;
    EXPECT_NE(p.output.find("  Type it: 6 x 7 = "), std::string::npos) << p.output;
    EXPECT_NE(p.output.find("Too few facts are left to space them out"), std::string::npos);
    EXPECT_EQ(p.output.find("[Error]"), std::string::npos) << p.output;

    const std::string report = f.command({"stats"});
    EXPECT_NE(report.find("Questions played : 13 ("), std::string::npos) << report;
    const std::string csv = f.command({"stats", "--csv"});
    EXPECT_NE(csv.find(",coach,2024-12-14,"), std::string::npos) << csv;
}

// --range and --ops bound every fact asked, the due ones too; the summary's due counts too.
TEST(CoachCommand, TheRangeAndTheOperationsBoundTheDueFacts) {
    Folder f;
    Player p(f.clock);
    App app{Seams{p, f.clock, f.calendar, f.random, f.files, f.https, f.keys}};
    play_a_game(f, p, app);  // 7 x 8 and 6 x 7 due
    EXPECT_EQ(run_coach(app, read_command_line({"coach", "--questions", "3", "--range", "2", "6"})),
              0);
    ASSERT_EQ(p.asked.size(), 3u) << p.output;
    for (const std::string& q : p.asked) {
        EXPECT_NE(q, "7 x 8");
        EXPECT_NE(q, "6 x 7");
    }
    EXPECT_NE(p.output.find("Drills: x on 2 to 6, bar 3.0s, 0 facts due, 3 questions\n"),
              std::string::npos)
        << p.output;
    p.output.clear();
    p.asked.clear();
    EXPECT_EQ(run_coach(app, read_command_line({"coach", "--questions", "1", "--ops", "+"})), 0);
    EXPECT_NE(p.output.find("Drills: + on 6 to 8, bar 3.0s, 0 facts due, 1 question\n"),
              std::string::npos)
        << p.output;
    EXPECT_NE(p.output.find("Due by tomorrow    : 0 facts\n"), std::string::npos) << p.output;
}

// A plain `numbrook coach` is today's practice: at most ten minutes, ended sooner when
// nothing due, new or missed is left, and closed with the days in a row and the minutes a day.
TEST(CoachCommand, TodaysPractice) {
    Folder f;
    Player p(f.clock);
    App app{Seams{p, f.clock, f.calendar, f.random, f.files, f.https, f.keys}};
    play_a_game(f, p, app);
    EXPECT_EQ(run_coach(app, read_command_line({"coach"})), 0);
    // The two missed, then the five facts new to it, all right within the bar: done. 8 x 8 and
    // 6 x 6, right within the bar in the game, are not due.
    EXPECT_EQ(p.asked.size(), 7u) << p.output;
    EXPECT_NE(p.output.find("today's practice of up to 10 minutes\n"), std::string::npos)
        << p.output;
    EXPECT_TRUE(
        p.output.ends_with("Done for today\n"
                           "Days practised in a row: 1\n"
                           "Minutes a day that keep the due facts current: 1\n"))
        << p.output;
    // Right but slow, again and again: the ten minutes are the most.
    p.output.clear();
    p.asked.clear();
    p.seconds = 4;
    EXPECT_EQ(run_coach(app, read_command_line({"coach", "--range", "2", "12"})), 0);
    EXPECT_EQ(p.asked.size(), 150u) << p.output;
}

// A session ended before its first answer records nothing and counts as no game; --minutes
// asks as many questions as its minutes hold.
TEST(CoachCommand, NoAnswerNoSessionAndMinutesAreNotCapped) {
    Folder f;
    Player p(f.clock);
    App app{Seams{p, f.clock, f.calendar, f.random, f.files, f.https, f.keys}};
    // End of input at the first question.
    struct Silent : Console {
        void write(std::string_view) override {}
        std::optional<std::string> read_line() override { return std::nullopt; }
    } silent;
    App quiet{Seams{silent, f.clock, f.calendar, f.random, f.files, f.https, f.keys}};
    EXPECT_EQ(run_coach(quiet, read_command_line({"coach"})), 0);
    EXPECT_NE(f.command({"stats"}).find("Games played     : 0"), std::string::npos);
    EXPECT_EQ(run_coach(app, read_command_line({"coach", "--minutes", "1", "--range", "0", "9"})),
              0);
    EXPECT_EQ(p.asked.size(), 60u);
}

// --target sets the bar and is remembered in the player's folder; a file that holds no bar is
// reported once and left alone until --target is given again.
TEST(CoachCommand, TheBarIsRemembered) {
    Folder f;
    Player p(f.clock);
    App app{Seams{p, f.clock, f.calendar, f.random, f.files, f.https, f.keys}};
    EXPECT_EQ(run_coach(app, read_command_line({"coach", "--questions", "1", "--target", "2.5"})),
              0);
    EXPECT_EQ(f.dir.read("data/coach_bar.txt"), "2.5\n");
    EXPECT_EQ(run_coach(app, read_command_line({"coach", "--questions", "1"})), 0);
    EXPECT_NE(p.output.find(", bar 2.5s, "), std::string::npos) << p.output;
    f.dir.write("data/coach_bar.txt", "fast\n");
    p.output.clear();
    EXPECT_EQ(run_coach(app, read_command_line({"coach", "--questions", "1"})), 0);
    EXPECT_NE(
        p.output.find("[Error] data/coach_bar.txt holds no bar in seconds; the bar is 3.0s\n"),
        std::string::npos)
        << p.output;
    EXPECT_EQ(f.dir.read("data/coach_bar.txt"), "fast\n");
}

TEST(CoachCommand, NewFactsComeFromTheOptionsElseTheLastGameElseTheTables) {
    const HistorySetup last{"10", "-5", "20", "-\u00f7", "normal"};
    const HistorySetup typed{"10", "1e3", "20", "+", "normal"};  // a range typed as a real
    CoachOptions none, given;
    given.ops = {Operation::Sub};
    given.range = std::pair<Whole, Whole>(0, 9);
    struct Case {
        const CoachOptions& options;
        std::optional<HistorySetup> last;
        std::vector<Operation> ops;
        Whole lo, hi;
    };
    const Case cases[] = {
        {none, std::nullopt, {Operation::Add, Operation::Mul}, 2, 12},
        {none, last, {Operation::Sub, Operation::Div}, -5, 20},
        {none, typed, {Operation::Add}, 2, 12},
        {given, last, {Operation::Sub}, 0, 9},
    };
    for (const Case& c : cases) {
        const FactRange r = session_range(c.options, c.last);
        EXPECT_EQ(r.ops, c.ops);
        EXPECT_EQ(r.lo, c.lo);
        EXPECT_EQ(r.hi, c.hi);
    }
}

TEST(CoachCommand, TheOptions) {
    struct Case {
        std::vector<std::string> args;
        CoachOptions options;
    };
    // Fields not set here keep their defaults, and the comparison below covers the whole struct,
    // so an option that changed a field it should not touch would show.
    CoachOptions all, minutes;
    all.questions = 7;
    all.ops = {Operation::Add, Operation::Mul};
    all.range = std::pair<Whole, Whole>(-3, 15);
    all.target = 2.5;
    minutes.minutes = 1.5;
    minutes.ops = {Operation::Sub, Operation::Mul, Operation::Div};
    // The order of the signs typed does not matter: "x+" gives Add, Mul. Different signs for one
    // operation count once, so "/-*÷" gives three operations and not four. The -3 after --range is
    // read as a number, not as an option.
    const Case cases[] = {
        {{"coach"}, {}},
        {{"coach", "--questions", "7", "--ops", "x+", "--range", "-3", "15", "--target", "2.5"},
         all},
        {{"coach", "--minutes", "1.5", "--ops", "/-*\u00f7"}, minutes},
    };
    for (const Case& c : cases) {
        const CommandLine l = read_command_line(c.args);
        EXPECT_EQ(l.request, Request::Coach) << l.text;
        EXPECT_EQ(l.coach, c.options);
    }
    struct Misuse {
        std::vector<std::string> args;
        const char* message;
    };
    const Misuse misuses[] = {
        {{"coach", "--questions"}, "--questions needs a value"},
        {{"coach", "--range", "1"}, "--range needs two numbers"},
        {{"coach", "--questions", "0"}, "invalid number of questions '0'"},
        {{"coach", "--questions", "2.5"}, "invalid number of questions '2.5'"},
        {{"coach", "--minutes", "-1"}, "invalid number of minutes '-1'"},
        {{"coach", "--target", "nan"}, "invalid time target 'nan'"},
        {{"coach", "--ops", "+%"}, "invalid operations '+%' (any of + - x /)"},
        {{"coach", "--ops", ""}, "invalid operations '' (any of + - x /)"},
        {{"coach", "--range", "9", "3"},
         "invalid range '9 3' (two whole numbers, the lower first)"},
        {{"coach", "--questions", "5", "--minutes", "5"},
         "--questions and --minutes cannot go together"},
        {{"coach", "--fast"}, "unexpected argument '--fast'"},
    };
    for (const Misuse& m : misuses) {
        const CommandLine l = read_command_line(m.args);
        EXPECT_EQ(l.request, Request::Misuse);
        EXPECT_EQ(l.status, 2);
        // Only the first line is compared; the usage text that follows it is left out of this
        // check.
        EXPECT_EQ(l.text.substr(0, l.text.find('\n')), std::string("numbrook: ") + m.message);
    }
}

}  // namespace
}  // namespace numbrook::testing
