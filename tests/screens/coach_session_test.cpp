// Coach sessions on a scripted player whose every line takes a set time: the line of what a
// session drills, a miss taught (the answer, its working, the answer typed once, untimed), a
// blank line asked again, a slow answer shown once, the end when the facts are too few to
// space, a fact set aside, a session that fills its minutes, and the summary.
#include "numbrook/screens/coach_session.hpp"

#include <gtest/gtest.h>

#include "numbrook/game/question.hpp"
#include "numbrook/game/question_text.hpp"
#include "support/doubles.hpp"
#include "support/outcome.hpp"
#include "support/transcript.hpp"

namespace numbrook::testing {
namespace {

constexpr std::int64_t session_day = 20000;
constexpr double session_at = session_day * 86400.0 + 9 * 3600;

// A player at the console: each line typed takes its seconds on the clock; with keys timed,
// the first key comes halfway.
class PacedConsole : public ScriptedConsole {
  public:
    explicit PacedConsole(FakeClock& clock) : clock_(clock) { echo = true; }
    // Queues a line that takes `seconds` to type.
    void type(std::string line, double seconds) {
        input.push_back(std::move(line));
        paces.push_back(seconds);
    }
    std::optional<std::string> read_line() override {
        if (!paces.empty()) {
            clock_.time += paces.front();
            paces.pop_front();
        }
        return ScriptedConsole::read_line();
    }
    std::optional<std::string> read_answer(const std::function<void()>& on_first_key) override {
        if (keys_timed && !paces.empty() && !input.empty()) {
            clock_.time += paces.front() / 2;
            paces.front() /= 2;
            on_first_key();
        }
        return read_line();
    }

    std::deque<double> paces;

  private:
    FakeClock& clock_;
};

struct Session {
    ScreenHarness s;
    PacedConsole console{s.clock};
    App app{Seams{console, s.clock, s.calendar, s.random, s.files, s.https, s.keys}};

    Session() {
        app.setting = s.app.setting;
        app.pal = s.app.pal;
    }
    // Plays the session and shows its summary, with the due counts of the scheduler's table.
    CoachPlay play(CoachScheduler& scheduler, CoachSetup setup) {
        setup.started_at = session_at;
        setup.day = session_day;
        const CoachPlay p = play_coach(app, scheduler, setup);
        CoachSummary summary = summarise(p.answers);
        summary.due_tomorrow = scheduler.due_by(session_at + 86400);
        summary.due_in_a_week = scheduler.due_by(session_at + 7 * 86400);
        Screen sc = app.screen();
        show_coach_summary(sc, summary);
        return p;
    }
};

// A fact last answered right in 2 s, `days_ago` days ago at this stability.
FactMemory known_fact(Operation op, const char* a, const char* b, double days_ago,
                      double stability) {
    FactMemory f{{op, a, b}, {}, {}, 0};
    f.memory = {stability, 5, session_at - days_ago * 86400,
                session_day - static_cast<std::int64_t>(days_ago)};
    f.recent.add({true, 2.0});
    return f;
}

CoachSetup setup_of(const FactRange& range, std::optional<double> minutes,
                    std::optional<std::int64_t> questions, std::size_t due) {
    CoachSetup setup;
    setup.range = range;
    setup.minutes = minutes;
    setup.questions = questions;
    setup.due = due;
    return setup;
}

TEST(CoachSession, AMissIsTaughtAndTypedOnceAndTheRangeRunsOut) {
    Session t;
    const FactRange range{{Operation::Mul}, 2, 3};
    CoachScheduler scheduler({known_fact(Operation::Mul, "3", "3", 10, 2)}, session_at, session_day,
                             range);
    // 3 x 3 missed; its answer typed blank, wrong, then right, which takes 7 s of no
    // question's time; 2 x 2 asked again after a line of blanks; two facts right.
    t.console.type("8", 2.5);
    t.console.type("", 1);
    t.console.type("6", 1);
    t.console.type("9", 5);
    t.console.type("   ", 1);
    t.console.type("4", 3);
    t.console.type("6", 1);
    t.console.type(" 06 ", 1.25);
    const CoachPlay play = t.play(scheduler, setup_of(range, 10, std::nullopt, 1));
    EXPECT_EQ(play.end, SessionEnd::TooFewFacts);
    EXPECT_FALSE(play.ended_by_input);
    EXPECT_TRANSCRIPT(lines({
                          "",
                          "Coach",
                          "===========================================",
                          "Drills: x on 2 to 3, bar 3.0s, 1 fact due, 10 minutes",
                          "",
                          "Question 1 :",
                          "3 x 3 = ?? 8",
                          "Wrong  2.5s",
                          "  3 x 3 = 9",
                          "  3 x 3 = 3 x 2 + 3 = 6 + 3 = 9",
                          "  Type it: 3 x 3 = ",
                          "  Type it: 3 x 3 = 6",
                          "  Type it: 3 x 3 = 9",
                          "",
                          // The clock starts when the question is shown, the typing above aside.
                          "Question 2 :",
                          "2 x 2 = ??    ",
                          "2 x 2 = ?? 4",
                          "Right, but slow  4.0s (bar 3.0s)",
                          "",
                          "Question 3 :",
                          "2 x 3 = ?? 6",
                          "Right  1.0s",
                          "",
                          "Question 4 :",
                          "3 x 2 = ??  06 ",
                          "Right  1.25s",
                          "",
                          "Too few facts are left to space them out: the session ends here.",
                          "",
                          "Coach summary",
                          "===========================================",
                          "Questions          : 4",
                          "Right within bar   : 2",
                          "Right but slow     : 1",
                          "Wrong              : 1",
                          "Median time        : 1.25s",
                          "Fluent now         : 0 of the 4 facts asked (0 newly)",
                          "Due by tomorrow    : 1 fact",
                          "Due within a week  : 2 facts",
                          "The slowest facts",
                          "  4.0s    2 x 2 = 4",
                          "  2.5s    3 x 3 = 9",
                          "  1.25s   3 x 2 = 6",
                          "  1.0s    2 x 3 = 6",
                          "===========================================",
                      }),
                      t.console.take());
    ASSERT_EQ(play.answers.size(), 4u);
    EXPECT_EQ(play.answers[1].seconds, 4.0);
    // The model and the asks have each answer: 3 x 3 missed today.
    EXPECT_EQ(scheduler.fact(0).misses_today, 1);
    EXPECT_EQ(scheduler.fact(0).recent.asks[0], (Ask{false, 2.5}));
}

TEST(CoachSession, AFactMissedThreeTimesIsSetAsideForTheDay) {
    Session t;
    const FactRange range{{Operation::Add}, 2, 2};
    CoachPlan plan;
    plan.spacing = 1;
    CoachScheduler scheduler({}, session_at, session_day, range, plan);
    for (int miss = 0; miss < 3; ++miss) {
        t.console.type("5", 2);
        t.console.type("4", 1);
    }
    const CoachPlay play = t.play(scheduler, setup_of(range, std::nullopt, 5, 0));
    EXPECT_EQ(play.end, SessionEnd::NothingLeft);
    const std::string out = t.console.take();
    EXPECT_NE(out.find("Drills: + on 2 to 2, bar 3.0s, 0 facts due, 5 questions\n"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("Question 2 of 5 (again) :\n"), std::string::npos) << out;
    EXPECT_NE(out.find("  Type it: 2 + 2 = 4\n"
                       "  2 + 2 is set aside for today: missed 3 times\n"
                       "\n"
                       "No fact is left to ask.\n"),
              std::string::npos)
        << out;
    EXPECT_EQ(play.answers.size(), 3u);
}

// A player who answers every question right in a set time, whatever it asks.
class QuickPlayer : public Console {
  public:
    QuickPlayer(FakeClock& clock, double seconds) : clock_(clock), seconds_(seconds) {}
    void write(std::string_view text) override {
        const std::size_t end = text.rfind('\n');
        line_ = end == std::string_view::npos ? line_ + std::string(text)
                                              : std::string(text.substr(end + 1));
    }
    std::optional<std::string> read_line() override {
        const std::optional<QuestionParts> q = read_question(line_);
        if (!q) return std::nullopt;
        clock_.time += seconds_;
        ++answered;
        return expected_answer(*q);
    }
    int answered = 0;

  private:
    FakeClock& clock_;
    double seconds_;
    std::string line_;
};

// --minutes asks until the time is up, however many questions that takes.
TEST(CoachSession, MinutesAreFilledWhateverTheQuestionsTheyTake) {
    ScreenHarness s;
    QuickPlayer player(s.clock, 0.75);
    App app{Seams{player, s.clock, s.calendar, s.random, s.files, s.https, s.keys}};
    app.setting = s.app.setting;
    app.pal = s.app.pal;
    const FactRange range{{Operation::Add, Operation::Mul}, 0, 9};
    CoachScheduler scheduler({}, session_at, session_day, range);
    CoachSetup setup = setup_of(range, 1.5, std::nullopt, 0);
    setup.started_at = session_at;
    setup.day = session_day;
    const CoachPlay play = play_coach(app, scheduler, setup);
    // A question every 0.75 s for 1.5 minutes: the last one asked at 89.25 s.
    EXPECT_EQ(play.answers.size(), 120u);
    EXPECT_EQ(player.answered, 120);
    EXPECT_EQ(play.end, std::nullopt);
    for (const CoachAnswer& a : play.answers) EXPECT_TRUE(a.right) << fact_text(a.fact);
}

// End of input while the answer of a miss is typed: the miss is one of the session's answers.
TEST(CoachSession, TheInputEndsWhileAMissIsTyped) {
    Session t;
    const FactRange range{{Operation::Add}, 2, 2};
    CoachScheduler scheduler({}, session_at, session_day, range);
    t.console.type("5", 2);
    const CoachPlay play = t.play(scheduler, setup_of(range, 10, std::nullopt, 0));
    EXPECT_TRUE(play.ended_by_input);
    ASSERT_EQ(play.answers.size(), 1u);
    EXPECT_FALSE(play.answers[0].right);
    EXPECT_EQ(scheduler.fact(0).misses_today, 1);
}

// Where the console times the first key (a terminal), the summary shows the lower medians of
// the time to it and of the time from it to Enter.
TEST(CoachSession, TheTimeToTheFirstKeyShowsInTheSummary) {
    Session t;
    t.console.keys_timed = true;
    const FactRange range{{Operation::Add}, 2, 3};
    CoachScheduler scheduler({}, session_at, session_day, range);
    t.console.type("4", 1);
    t.console.type("5", 4);
    t.console.type("5", 2.5);
    (void)t.play(scheduler, setup_of(range, std::nullopt, 3, 0));
    const std::string out = t.console.take();
    // Lower medians: whole 1, 2.5, 4 s; to the first key 0.5, 1.25, 2 s; from it alike.
    EXPECT_NE(out.find("Median time        : 2.5s\n"
                       "Median thinking    : 1.25s\n"
                       "Median typing      : 1.25s\n"),
              std::string::npos)
        << out;
}

}  // namespace
}  // namespace numbrook::testing
