// A short coach session over facts read from a fixture history: a missed fact taught and
// asked again, a blank line asked again, forgiving answers, a slow answer, a new fact when
// the rest is asked, and the summary; the time to the first key where the console times it.
#include "numbrook/screens/coach_session.hpp"

#include <gtest/gtest.h>

#include "numbrook/platform/disk_files.hpp"
#include "numbrook/records/coach_facts.hpp"
#include "numbrook/records/history.hpp"
#include "support/doubles.hpp"
#include "support/outcome.hpp"
#include "support/transcript.hpp"

namespace numbrook::testing {
namespace {

HistoryRound round(const char* q, const char* typed, const char* expected, double seconds) {
    return history_round(q, typed, std::string(expected), std::string(typed) == expected, seconds);
}

// Plays the session on day `today` and shows its summary, with the due counts of the
// scheduler's table.
CoachPlay play_and_sum_up(ScreenHarness& s, CoachScheduler& scheduler, const CoachSetup& setup,
                          std::int64_t today) {
    const CoachPlay play = play_coach(s.app, scheduler, setup);
    CoachSummary summary = summarise(play.answers);
    summary.due_tomorrow = scheduler.due_by(today + 1);
    summary.due_in_a_week = scheduler.due_by(today + 7);
    Screen sc = s.app.screen();
    show_coach_summary(sc, summary);
    return play;
}

TEST(CoachSession, AShortSessionWithARepeatAndTheSummary) {
    // The history: a classic game played this morning, 6 x 7 and 7 x 8 missed.
    TempDir dir;
    dir.write("data/.keep", "");
    DiskFiles files(dir.path());
    OpenedHistory opening = History::open(files, HistoryAccess::Record);
    std::unique_ptr<History> h = std::move(opening.history);
    ASSERT_NE(h, nullptr) << opening.problem;
    ScreenHarness s;
    HistorySession game;
    LocalTime morning = s.calendar.time;
    morning.hour = 8;
    game.played_at = utc_seconds(morning);
    game.utc_offset = morning.utc_offset_minutes;
    game.setup = HistorySetup{"4", "2", "9", "+x", "normal"};
    game.score = "2";
    game.rounds = {round("6 x 7 = ?? ", "40", "42", 4.0), round("7 x 8 = ?? ", "54", "56", 5.0),
                   round("3 + 4 = ?? ", "7", "7", 1.0), round("9 + 5 = ?? ", "14", "14", 2.0)};
    ASSERT_EQ(outcome(h->add(game)), "ok");
    const LocalTime& now = s.calendar.time;
    const std::int64_t today = day_number(now.year, now.month, now.day);
    Result<std::vector<FactState>> facts = read_facts(*h, {}, today);
    ASSERT_TRUE(facts) << outcome(facts);
    // New facts: only 2 + 2 and 2 x 2.
    CoachScheduler scheduler(*facts, today, {{Operation::Add, Operation::Mul}, 2, 2});
    TimeTargets targets(h->database());
    const CoachSetup setup{
        6,
        std::nullopt,
        std::nullopt,
        [&](const Fact& f) { return targets.target(f.op, fact_digits(f)).value_or(-1); },
        4,
        2};
    s.console.feed({"40", "", "+56.0", "7", "14", " 042 ", "4"});
    s.clock.readings = {0, 0, 3, 3, 4, 4, 5, 5, 10, 10, 12, 12, 13};
    const CoachPlay play = play_and_sum_up(s, scheduler, setup, today);
    EXPECT_FALSE(play.ended_by_input);
    EXPECT_TRANSCRIPT(lines({
                          "",
                          "Coach",
                          "===========================================",
                          "Facts due today: 2 of 4 met",
                          "Time target    : your median time, at most 3.0s",
                          "",
                          // The two facts missed this morning first, 6 x 7 first of the two.
                          "Question 1 of 6 :",
                          "6 x 7 = ?? 40",
                          "Wrong  3.0s",
                          "  6 x 7 = 42",
                          "  6 x 7 = 7 x 3 x 2 = 21 x 2 = 42",
                          "",
                          "Question 2 of 6 :",
                          "7 x 8 = ?? ",  // a blank line is no answer
                          "7 x 8 = ?? +56.0",
                          "Right  1.0s",
                          "",
                          // Nothing else due: a review of the weakest known fact.
                          "Question 3 of 6 :",
                          "3 + 4 = ?? 7",
                          "Right  1.0s",
                          "",
                          // The player's median for + of one digit is 1 s (1 and 2 s).
                          "Question 4 of 6 :",
                          "9 + 5 = ?? 14",
                          "Right, but slow  5.0s (target 1.0s)",
                          "  9 + 5 = 14",
                          "",
                          "Question 5 of 6 (again) :",
                          "6 x 7 = ??  042 ",
                          "Right  2.0s",
                          "",
                          // Every known fact asked: the one new fact of + over 2..2.
                          "Question 6 of 6 :",
                          "2 + 2 = ?? 4",
                          "Right  1.0s",
                          "",
                          "Coach summary",
                          "===========================================",
                          "Questions          : 6",
                          "Right within target: 4",
                          "Right but slow     : 1",
                          "Wrong              : 1",
                          "Median time        : 1.0s",
                          "Facts moved up     : 4",
                          "Facts moved down   : 1",
                          "Due by tomorrow    : 4 facts",
                          "Due within a week  : 5 facts",
                          "The slowest facts",
                          "  5.0s    9 + 5 = 14",
                          "  3.0s    6 x 7 = 42",
                          "  1.0s    7 x 8 = 56",
                          "  1.0s    3 + 4 = 7",
                          "  1.0s    2 + 2 = 4",
                          "===========================================",
                      }),
                      s.console.take());
    EXPECT_EQ(play.answers.size(), 6u);
}

// Where the console times the first key (a terminal), the summary shows the lower medians of
// the time to it and of the time from it to Enter; the questions read as without.
TEST(CoachSession, TheTimeToTheFirstKeyShowsInTheSummary) {
    ScreenHarness s;
    s.console.keys_timed = true;
    const std::int64_t today = 20000;
    CoachScheduler scheduler({}, today, {{Operation::Add}, 2, 3});
    const CoachSetup setup{3, std::nullopt, 3.0, {}, 0, 0};
    s.console.feed({"6", "", "5", "4"});
    // The session's start, then each question: shown, its first key, Enter. The second takes
    // the line after a blank one, whose first key (at 11) is no answer's.
    s.clock.readings = {0, 0, 2, 2.5, 10, 11, 13, 14, 20, 20.25, 21};
    const CoachPlay play = play_and_sum_up(s, scheduler, setup, today);
    // Lower medians: whole 1, 2.5, 4 s; to the first key 0.25, 2, 3 s; from it 0.5, 0.75, 1 s.
    EXPECT_TRANSCRIPT(lines({
                          "",
                          "Coach",
                          "===========================================",
                          "Facts due today: 0 of 0 met",
                          "Time target    : 3.0s",
                          "",
                          "Question 1 of 3 :",
                          "3 + 3 = ?? 6",
                          "Right  2.5s",
                          "",
                          "Question 2 of 3 :",
                          "2 + 3 = ?? ",
                          "2 + 3 = ?? 5",
                          "Right, but slow  4.0s (target 3.0s)",
                          "  2 + 3 = 5",
                          "",
                          "Question 3 of 3 :",
                          "2 + 2 = ?? 4",
                          "Right  1.0s",
                          "",
                          "Coach summary",
                          "===========================================",
                          "Questions          : 3",
                          "Right within target: 2",
                          "Right but slow     : 1",
                          "Wrong              : 0",
                          "Median time        : 2.5s",
                          "Median thinking    : 2.0s",
                          "Median typing      : 0.75s",
                          "Facts moved up     : 2",
                          "Facts moved down   : 0",
                          "Due by tomorrow    : 3 facts",
                          "Due within a week  : 3 facts",
                          "The slowest facts",
                          "  4.0s    2 + 3 = 5",
                          "  2.5s    3 + 3 = 6",
                          "  1.0s    2 + 2 = 4",
                          "===========================================",
                      }),
                      s.console.take());
    EXPECT_EQ(play.answers[1].thinking, 3.0);
}

}  // namespace
}  // namespace numbrook::testing
