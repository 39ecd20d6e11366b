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

// A player: menus answered from a script, questions ("... = ?? ") answered right unless
// they are to be missed.
class Player : public Console {
  public:
    // The output is kept whole because read_line looks for the current prompt at its end.
    void write(std::string_view text) override { output.append(text); }
    // The prompt is whatever follows the last newline; with no newline yet, rfind gives npos,
    // adding 1 wraps to 0, and the whole output is the prompt. A question is answered before the
    // script is touched, so lines holds menu input only.
    std::optional<std::string> read_line() override {
        const std::string prompt = output.substr(output.rfind('\n') + 1);
        if (const std::optional<QuestionParts> q = read_question(prompt)) {
            asked.push_back(prompt.substr(0, prompt.size() - 6));
            const std::string answer = expected_answer(*q).value_or("?");
            // A miss is the right answer with a minus before it, -56 for 7 x 8, so a question put
            // in miss needs an answer that is not zero.
            return miss.contains(asked.back()) ? "-" + answer : answer;
        }
        // A script that has run out reads as end of input, which differs from an empty line.
        if (lines.empty()) return std::nullopt;
        std::string line = lines.front();
        lines.pop_front();
        return line;
    }

    std::string output;
    std::deque<std::string> lines;
    std::set<std::string> miss;      // questions to answer wrong: "7 x 8"
    std::vector<std::string> asked;  // every question met, in order: "7 x 8"
};

TEST(CoachCommand, MissedFactsComeFirstAndAFactMissedAgainComesBack) {
    Folder f;
    Player p;
    App app{Seams{p, f.clock, f.calendar, f.random, f.files, f.https, f.keys}};
    // A classic game of four multiplications over 6..8: 7 x 8 and 6 x 7 missed.
    f.random.scripted_wholes = {6, 6, 7, 8, 6, 7, 8, 8, 6, 6};
    f.random.scripted_indexes = {0, 0, 0, 0, 0};
    // Four rounds, the range 6 to 8 and multiplication alone, then start. The four answers are not
    // in this list, because Player works them out itself; "n" and what follows lead out of the
    // finished game and the program.
    p.lines = {"s", "q1 4", "q2 6 8", "q3 0 0 1 0", "s", "n", "", "", "x", "x", "1"};
    p.miss = {"7 x 8", "6 x 7"};
    // Recording must be on: the coach below knows the two misses only through the history this
    // game leaves in the folder.
    ASSERT_EQ(run(app, {.record_history = true}), 0);
    ASSERT_EQ(p.asked, (std::vector<std::string>{"7 x 8", "6 x 7", "8 x 8", "6 x 6"}));

    // Player gathers questions and output over its whole life, so both are emptied to let the
    // checks below see the coach session alone. 7 x 8 is answered right this time and only 6 x 7
    // is missed again.
    p.asked.clear();
    p.miss = {"6 x 7"};
    p.output.clear();
    EXPECT_EQ(run_coach(app, read_command_line({"coach", "--questions", "10"})), 0);
    ASSERT_EQ(p.asked.size(), 10u) << p.output;
    // Compared as a set, since either of the two missed facts may come first.
    EXPECT_EQ(std::set<std::string>(p.asked.begin(), p.asked.begin() + 2),
              (std::set<std::string>{"7 x 8", "6 x 7"}));
    // The check above leaves 6 x 7 at index 0 or 1, and the search for its return starts just
    // after it. If it never came back, again would stop at 10 and the distance would be 9 or 10,
    // which fails the limit of 5.
    const std::size_t first = p.asked[0] == "6 x 7" ? 0 : 1;
    std::size_t again = first + 1;
    while (again < p.asked.size() && p.asked[again] != "6 x 7") ++again;
    EXPECT_LE(again - first, 5u) << p.output;
    // The lower bound keeps the fact from returning at once: at least two other questions stand
    // between the miss and its repeat.
    EXPECT_GE(again - first, 3u) << p.output;
    // Only the operations and range of the last game.
    for (const std::string& q : p.asked) EXPECT_NE(q.find(" x "), std::string::npos) << q;
    EXPECT_EQ(p.output.find("[Error]"), std::string::npos) << p.output;

    // The 4 questions of the classic game and the 10 of the coach session are counted together.
    const std::string report = f.command({"stats"});
    EXPECT_NE(report.find("Questions played : 14 ("), std::string::npos) << report;
    const std::string csv = f.command({"stats", "--csv"});
    EXPECT_NE(csv.find(",coach,2024-12-14,"), std::string::npos) << csv;
}

TEST(CoachCommand, NewFactsComeFromTheOptionsElseTheLastGameElseTheTables) {
    // The fields are the rounds, the two ends of the range, the operations and the mode, all held
    // as text, so the rule has to parse the range before it can use it.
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
    // Operations and range fall back separately. In the third case "+" is still taken from the
    // last game, while "1e3" is not accepted as a range end, so the range alone goes back to 2 to
    // 12. In the fourth, the options win over the last game on both.
    const Case cases[] = {
        {none, std::nullopt, {Operation::Add, Operation::Mul}, 2, 12},
        {none, last, {Operation::Sub, Operation::Div}, -5, 20},
        {none, typed, {Operation::Add}, 2, 12},
        {given, last, {Operation::Sub}, 0, 9},
    };
    for (const Case& c : cases) {
        const NewFactRule r = new_fact_rule(c.options, c.last);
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
