// The report's figures on a history worked out by hand: games of twelve rounds with times that
// are no whole hundredths, a game just after local midnight, two games tied on accuracy, a game
// of empty answers, a coach session and three sprints (one stopped early), over four days.
#include <gtest/gtest.h>

#include "numbrook/platform/disk_files.hpp"
#include "numbrook/records/history.hpp"
#include "numbrook/records/history_report.hpp"
#include "support/doubles.hpp"
#include "support/history_fixture.hpp"

namespace numbrook::testing {
namespace {

const std::int64_t d2 = day_number(2026, 3, 2), d3 = d2 + 1, d4 = d2 + 2, d5 = d2 + 3;
const HistorySetup tables{"12", "1", "12", "x", "normal"};

// "k x 2" answered right (or "0" where wrong) in these times, k from 1.
std::vector<HistoryRound> twelve(const std::vector<double>& times, int wrong = 0) {
    std::vector<HistoryRound> rounds;
    for (int k = 1; k <= static_cast<int>(times.size()); ++k) {
        const std::string q = std::to_string(k) + " x 2 = ?? ", answer = std::to_string(2 * k);
        rounds.push_back(fixture_round(q.c_str(), k == wrong ? "0" : answer.c_str(), answer.c_str(),
                                       times[static_cast<std::size_t>(k - 1)]));
    }
    return rounds;
}

// A session of kind and rounds at UTC seconds `at`, an hour ahead of UTC.
HistorySession session_of(SessionKind kind, std::int64_t at, std::vector<HistoryRound> rounds) {
    HistorySession s;
    s.kind = kind;
    s.played_at = at;
    s.utc_offset = 60;
    if (kind == SessionKind::Classic) s.setup = tables;
    for (const HistoryRound& r : rounds) s.right += r.right ? 1 : 0;
    s.accuracy = 100.0 * static_cast<double>(s.right) / static_cast<double>(rounds.size());
    s.score = "0";
    s.rank = "F";
    s.rounds = std::move(rounds);
    return s;
}

// A sprint of `right` answers of 3 x 3 in 1.5 s each and `wrong` misses.
HistorySession sprint_of(std::int64_t at, int right, int wrong, bool finished) {
    std::vector<HistoryRound> rounds;
    for (int i = 0; i < right + wrong; ++i)
        rounds.push_back(fixture_round("3 x 3 = ?? ", i < right ? "9" : "8", "9", 1.5));
    HistorySession s = session_of(SessionKind::Sprint, at, rounds);
    s.sprint = HistorySprint{120, "x", std::nullopt, std::nullopt, false, finished, right, wrong};
    return s;
}

std::vector<HistorySession> sessions() {
    std::vector<HistorySession> all;
    // 10:00 UTC on 2 March: all right; right median 2.11 s (123, 146, 167, 199, 200, 211, ...).
    all.push_back(session_of(SessionKind::Classic, d2 * 86400 + 10 * 3600,
                             twelve({1.234, 1.456, 1.666, 1.994, 2.004, 2.106, 2.222, 2.444, 2.666,
                                     2.888, 3.104, 3.336})));
    // 00:05 on 3 March at +0100 (23:05 UTC on the 2nd): 11 of 12 right (91.7 %), right median
    // 1.51 s: the fastest.
    all.push_back(session_of(
        SessionKind::Classic, d3 * 86400 + 5 * 60 - 3600,
        twelve({1.004, 1.106, 1.206, 1.306, 9.996, 1.406, 1.506, 1.606, 1.706, 1.806, 1.906, 2.006},
               5)));
    // 12:00 UTC on 3 March: a sprint of 20 right and a miss.
    all.push_back(sprint_of(d3 * 86400 + 12 * 3600, 20, 1, true));
    // 09:00 UTC on 4 March: all right again (100 %, a tie), slower: 2.504 + 0.1 k s.
    std::vector<double> slower;
    for (int k = 0; k < 12; ++k) slower.push_back(2.504 + 0.1 * k);
    all.push_back(session_of(SessionKind::Classic, d4 * 86400 + 9 * 3600, twelve(slower)));
    // 10:00 UTC on 4 March: ten empty answers in 0.014 s, which count for nothing.
    std::vector<HistoryRound> empty;
    for (int i = 0; i < 10; ++i) empty.push_back(fixture_round("1 x 2 = ?? ", "", "2", 0.014));
    HistorySession blank = session_of(SessionKind::Classic, d4 * 86400 + 10 * 3600, empty);
    blank.median_time = 0.01;
    all.push_back(blank);
    // 12:00 UTC on 4 March: a coach session of 7 x 8 in 2 s and 6 x 7 in 1 s.
    all.push_back(session_of(SessionKind::Coach, d4 * 86400 + 12 * 3600,
                             {fixture_round("7 x 8 = ?? ", "56", "56", 2.0),
                              fixture_round("6 x 7 = ?? ", "42", "42", 1.0)}));
    // 5 March: a sprint of 25, then one stopped early at 5.
    all.push_back(sprint_of(d5 * 86400 + 8 * 3600, 25, 0, true));
    all.push_back(sprint_of(d5 * 86400 + 9 * 3600, 5, 0, false));
    return all;
}

struct FiguresFolder {
    TempDir dir;
    DiskFiles files{dir.path()};
    std::unique_ptr<History> h;
    FiguresFolder() {
        dir.write("data/.keep", "");
        OpenedHistory o = History::open(files, HistoryAccess::Record);
        h = std::move(o.history);
        EXPECT_NE(h, nullptr) << o.problem;
        for (const HistorySession& s : sessions()) EXPECT_EQ(outcome(h->add(s)), "ok");
    }
    ProgressReport report(std::optional<std::int64_t> since = std::nullopt) {
        Result<ProgressReport> r = progress_report(h.get(), since, d5);
        EXPECT_TRUE(r) << outcome(r);
        return r ? *r : ProgressReport{};
    }
};

TEST(ProgressFigures, SessionsByKindAndTheDaysInARow) {
    FiguresFolder f;
    const ProgressReport r = f.report();
    EXPECT_EQ(r.games, 8);
    EXPECT_EQ(r.sessions, (KindCounts{4, 1, 3}));
    EXPECT_EQ(r.coach_sessions, 1);
    EXPECT_EQ(r.sprint_sessions, 3);
    // 2 March (the first game), 3 March (the game after midnight, a sprint), 4 and 5 March.
    EXPECT_EQ(r.streak, 4);
    const std::vector<DayFigures> last(r.calendar.end() - 4, r.calendar.end());
    EXPECT_EQ(last, (std::vector<DayFigures>{{d2, 1, 12}, {d3, 2, 33}, {d4, 3, 24}, {d5, 2, 30}}));
}

// Records come from the games that count: the fastest median of right answers on the day of
// the game after midnight, the best accuracy on the first day it was reached (a later tie
// leaves it there), never from the game of empty answers.
TEST(ProgressFigures, RecordsFromTheGamesThatCount) {
    FiguresFolder f;
    const ProgressReport r = f.report();
    ASSERT_EQ(r.bests.size(), 2u);
    const SetupBests& classic = r.bests[0];
    EXPECT_EQ(classic.kind, SessionKind::Classic);
    EXPECT_EQ(classic.setup, tables);
    EXPECT_EQ(classic.games, 4);
    EXPECT_EQ(classic.fastest_median, 1.51);
    EXPECT_EQ(classic.fastest_day, d3);
    EXPECT_EQ(classic.best_accuracy, 100.0);
    EXPECT_EQ(classic.best_accuracy_day, d2);
    // The sprints: three races, the best finished one 25 on 5 March; each day's best.
    const SetupBests& sprint = r.bests[1];
    EXPECT_EQ(sprint.kind, SessionKind::Sprint);
    EXPECT_EQ(sprint.setup, (HistorySetup{"120", "", "", "x", "sprint"}));
    EXPECT_EQ(sprint.games, 3);
    EXPECT_EQ(sprint.best_score, 25);
    EXPECT_EQ(sprint.best_score_day, d5);
    EXPECT_EQ(sprint.scores, (std::vector<ScorePoint>{{d3, 20}, {d5, 25}}));
    // The trend: the sessions that count, in the order played, by their right median.
    EXPECT_EQ(r.trend,
              (std::vector<TrendPoint>{
                  {d2, 2.11}, {d3, 1.51}, {d3, 1.5}, {d4, 3.0}, {d4, 1.0}, {d5, 1.5}, {d5, 1.5}}));
    // Since 3 March the first game is out: the best accuracy is the tie's second game's.
    const ProgressReport since = f.report(d3);
    ASSERT_FALSE(since.bests.empty());
    EXPECT_EQ(since.bests[0].best_accuracy_day, d4);
    EXPECT_EQ(since.bests[0].fastest_day, d3);
}

// The median time of right answers a day: the sessions of every kind together.
TEST(ProgressFigures, SpeedADayOfEveryKindTogether) {
    FiguresFolder f;
    const ProgressReport r = f.report();
    EXPECT_EQ(r.stretch, SpeedStretch::Day);
    ASSERT_EQ(r.speed.size(), 1u);
    EXPECT_EQ(r.speed[0].operation, "x");
    // 3 March: 11 right of the game and 20 of the sprint (31: the 16th is 1.50 s); 4 March:
    // 12 of the game and 2 of the coach (14: the 7th, 2.90 s); 5 March: the sprints' 30.
    EXPECT_EQ(r.speed[0].points, (std::vector<SpeedPoint>{
                                     {d2, 2.11, 12}, {d3, 1.5, 31}, {d4, 2.9, 14}, {d5, 1.5, 30}}));
}

// Each question once among the slowest, at its slowest answer, with how many of each day's
// ten slowest answers it had and their median.
TEST(ProgressFigures, EachSlowQuestionOnce) {
    FiguresFolder f;
    const ProgressReport r = f.report();
    ASSERT_GE(r.slowest.size(), 2u);
    // 5 x 2: 9.996 s missed on 3 March; among the slowest on 2 March (2.004 s) and 4 March
    // (2.904 s) too: the median of the three 2.90 s.
    EXPECT_EQ(r.slowest[0], (AnsweredQuestion{"5 x 2 = ?? ", "0", "10", false, 9.996, d3, 3, 2.9}));
    // 12 x 2: 3.604 s on 4 March, 3.336 s and 2.006 s before.
    EXPECT_EQ(r.slowest[1],
              (AnsweredQuestion{"12 x 2 = ?? ", "24", "24", true, 2.504 + 0.1 * 11, d4, 3, 3.34}));
    for (std::size_t i = 0; i < r.slowest.size(); ++i)
        for (std::size_t j = 0; j < i; ++j) EXPECT_NE(r.slowest[i].question, r.slowest[j].question);
}

}  // namespace
}  // namespace numbrook::testing
