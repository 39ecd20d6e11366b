// The sprint in a real history file: a race as a session of kind sprint and its row in
// `sprints`, the bests read back (finished races with a right answer, by setup, of all time
// and of one day), and a history of the version before the sprints brought up to them.
#include "numbrook/records/sprint_record.hpp"

#include <gtest/gtest.h>

#include "numbrook/platform/disk_files.hpp"
#include "support/doubles.hpp"
#include "support/history_fixture.hpp"
#include "support/history_versions.hpp"

namespace numbrook::testing {
namespace {

using Op = Operation;

// A history of the folder, opened for recording.
struct SprintHistory {
    TempDir dir;
    DiskFiles files{dir.path()};
    std::unique_ptr<History> h;
    SprintHistory() {
        dir.write("data/.keep", "");
        h = reopen();
    }
    std::unique_ptr<History> reopen() {
        OpenedHistory o = History::open(files, HistoryAccess::Record);
        EXPECT_NE(o.history, nullptr) << o.problem;
        return std::move(o.history);
    }
    std::int64_t number(const std::string& sql) {
        const Result<std::int64_t> n = h->database().query_int(sql);
        EXPECT_TRUE(n) << sql;
        return n.value_or(-1);
    }
};

// A race of `score` right answers to 2 + 3 and one miss first, raced on day 14 of December
// 2024 at `hour`.
struct RaceOn {
    SprintRace race;
    LocalTime when;
};

RaceOn race_of(const SprintSetup& setup, std::int64_t score, bool finished, int day, int hour) {
    RaceOn r;
    r.race.setup = setup;
    r.race.finished = finished;
    r.race.raced = static_cast<double>(setup.seconds);
    r.race.date = day_text(day_number(2024, 12, day));
    SprintAnswer miss;
    miss.fact = {Op::Add, "2", "3"};
    miss.expected = "5";
    miss.typed = "6";
    miss.seconds = 2;
    r.race.answers.push_back(miss);
    for (std::int64_t i = 0; i < score; ++i) {
        SprintAnswer right = miss;
        right.question = static_cast<std::size_t>(i);
        right.typed = "5";
        right.right = true;
        right.seconds = 1.5;
        right.thinking = 0.5;
        r.race.answers.push_back(right);
    }
    r.when = LocalTime{6, day, 12, 2024, hour, 0, 0, 7 * 60};
    return r;
}

TEST(SprintRecord, ARaceIsASprintSessionWithItsRow) {
    SprintHistory s;
    const SprintSetup setup{{Op::Mul, Op::Div}, SprintRange{2, 20}, 60};
    RaceOn r = race_of(setup, 3, true, 14, 9);
    r.race.daily = true;
    const HistorySession session = sprint_history_session(r.race, r.when);
    EXPECT_EQ(session.kind, SessionKind::Sprint);
    EXPECT_EQ(session.score, "3");
    EXPECT_EQ(session.right, 3);
    EXPECT_DOUBLE_EQ(session.accuracy, 75.0);
    EXPECT_DOUBLE_EQ(session.total_time, 60.0);
    EXPECT_FALSE(session.setup);
    EXPECT_FALSE(session.median_time);
    ASSERT_TRUE(s.h->add(session).ok());
    EXPECT_EQ(s.number("SELECT count(*) FROM sessions WHERE kind = 'sprint' AND questions = 4 "
                       "AND right = 3 AND score = '3' AND setup_id IS NULL"),
              1);
    EXPECT_EQ(s.number("SELECT count(*) FROM sprints WHERE seconds = 60 AND operations = "
                       "'x\u00f7' AND range_lo = 2 AND range_hi = 20 AND daily = 1 AND "
                       "finished = 1 AND score = 3 AND misses = 1"),
              1);
    // Every answer a round: the miss, then the right ones with their time to the first key.
    EXPECT_EQ(s.number("SELECT count(*) FROM rounds WHERE question = '2 + 3 = ?? ' AND "
                       "operation = '+' AND right = 0 AND typed = '6' AND thinking IS NULL"),
              1);
    EXPECT_EQ(s.number("SELECT count(*) FROM rounds WHERE right = 1 AND thinking = 0.5"), 3);
    // The fact met, as any answer's.
    EXPECT_EQ(s.number("SELECT count(*) FROM facts WHERE operation = '+' AND operand1 = '2' AND "
                       "operand2 = '3'"),
              1);
    // The kind is still checked.
    EXPECT_FALSE(s.h->database()
                     .exec("INSERT INTO sessions(kind, played_at, utc_offset, local_day, "
                           "questions, right, accuracy, score, total_time, rank) "
                           "VALUES('race', 0, 0, 0, 0, 0, 0, '0', 0, '')")
                     .ok());
}

TEST(SprintRecord, TheBestsOfASetupAndOfADay) {
    SprintHistory s;
    const SprintSetup usual, other_length{SprintSetup{}.ops, std::nullopt, 60},
        ranged{SprintSetup{}.ops, SprintRange{2, 100}, 120};
    const RaceOn races[] = {
        race_of(usual, 7, true, 12, 9),          // the best of all, on the 12th
        race_of(usual, 7, true, 13, 9),          // as good, later: the first one stands
        race_of(usual, 9, false, 14, 8),         // ended early: no best
        race_of(usual, 4, true, 14, 9),          // today's best
        race_of(usual, 2, true, 14, 10),         //
        race_of(usual, 0, true, 14, 11),         // no right answer: no best
        race_of(other_length, 11, true, 14, 9),  // other setups
        race_of(ranged, 12, true, 14, 9),
    };
    for (const RaceOn& r : races)
        ASSERT_TRUE(s.h->add(sprint_history_session(r.race, r.when)).ok());
    const std::int64_t day14 = day_number(2024, 12, 14);
    const Result<SprintBests> usual_bests = read_sprint_bests(*s.h, usual, day14);
    ASSERT_TRUE(usual_bests);
    EXPECT_EQ(*usual_bests,
              (SprintBests{SprintBest{7, "2024-12-12"}, SprintBest{4, "2024-12-14"}}));
    const Result<SprintBests> on_15 = read_sprint_bests(*s.h, usual, day14 + 1);
    ASSERT_TRUE(on_15);
    EXPECT_EQ(*on_15, (SprintBests{SprintBest{7, "2024-12-12"}, std::nullopt}));
    const Result<SprintBests> ranged_bests = read_sprint_bests(*s.h, ranged, day14);
    ASSERT_TRUE(ranged_bests);
    EXPECT_EQ(ranged_bests->setup, (SprintBest{12, "2024-12-14"}));
    const SprintSetup never{{Op::Add}, std::nullopt, 120};
    const Result<SprintBests> none = read_sprint_bests(*s.h, never, day14);
    ASSERT_TRUE(none);
    EXPECT_EQ(*none, SprintBests{});
}

// A history as the program before the sprints wrote it: the kind's CHECK without 'sprint', no
// `sprints`. Opened for recording, it is brought up to them with its sessions kept.
TEST(SprintRecord, AHistoryFromBeforeTheSprintsTakesThem) {
    SprintHistory s;
    for (const HistorySession& game : fixture_sessions()) ASSERT_TRUE(s.h->add(game).ok());
    const std::int64_t sessions = s.number("SELECT count(*) FROM sessions");
    sql::Database& db = s.h->database();
    // The versions after the sprints' go first.
    ASSERT_TRUE(downgrade_history(db, 6));
    ASSERT_TRUE(
        db.exec("DROP INDEX sprint_sessions_by_day; DROP TABLE sprints; "
                "PRAGMA writable_schema=ON; UPDATE sqlite_schema SET sql = replace(sql, "
                "', ''sprint'')', ')') WHERE name = 'sessions'; PRAGMA writable_schema=OFF; "
                "PRAGMA user_version=5")
            .ok());
    s.h.reset();
    {
        // Before the upgrade no sprint fits.
        sql::Database old;
        ASSERT_TRUE(old.open(s.dir.path() + "/" + history_path, sql::OpenMode::ReadWrite).ok());
        EXPECT_FALSE(old.exec("UPDATE sessions SET kind = 'sprint' WHERE id = 1").ok());
    }
    s.h = s.reopen();
    ASSERT_NE(s.h, nullptr);
    EXPECT_EQ(s.number("PRAGMA user_version"), history_version);
    EXPECT_EQ(s.number("SELECT count(*) FROM sessions"), sessions);
    const RaceOn r = race_of(SprintSetup{}, 2, true, 14, 9);
    EXPECT_TRUE(s.h->add(sprint_history_session(r.race, r.when)).ok());
    EXPECT_EQ(s.number("SELECT count(*) FROM sprints"), 1);
    Result<sql::Statement> check = s.h->database().prepare("PRAGMA quick_check");
    ASSERT_TRUE(check);
    ASSERT_TRUE(check->step().value_or(false));
    EXPECT_EQ(check->text(0), "ok");
}

}  // namespace
}  // namespace numbrook::testing
