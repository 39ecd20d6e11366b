// The coach's facts in the history: kept by every session added, carried over from an older
// history by replaying its answers, read back for a session within its range; the days in a
// row and the last classic setup.
#include "numbrook/records/coach_facts.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "numbrook/platform/disk_files.hpp"
#include "numbrook/records/coach_record.hpp"
#include "numbrook/records/history.hpp"
#include "numbrook/records/history_report.hpp"
#include "support/doubles.hpp"
#include "support/game_print.hpp"
#include "support/history_fixture.hpp"
#include "support/history_versions.hpp"
#include "support/outcome.hpp"

namespace numbrook::testing {
namespace {

constexpr Operation add = Operation::Add, mul = Operation::Mul;
const FactRange every_fact{{add, Operation::Sub, mul, Operation::Div}, -1000, 1000};

struct Recorded {
    TempDir dir;
    DiskFiles files{dir.path()};
    std::unique_ptr<History> h;

    Recorded() {
        dir.write("data/.keep", "");
        h = open(files);
    }
    static std::unique_ptr<History> open(DiskFiles& files, UpgradeWatch* watch = nullptr) {
        OpenedHistory opening = History::open(files, HistoryAccess::Record, watch);
        EXPECT_NE(opening.history, nullptr) << opening.problem;
        return std::move(opening.history);
    }
    void add(const std::vector<HistorySession>& sessions) {
        for (const HistorySession& s : sessions) EXPECT_EQ(outcome(h->add(s)), "ok");
    }
    // The facts of the range, sorted by their text.
    std::vector<FactMemory> facts(const FactRange& range = every_fact) {
        Result<std::vector<FactMemory>> f = read_facts(*h, range);
        EXPECT_TRUE(f) << outcome(f);
        std::vector<FactMemory> out = f ? *f : std::vector<FactMemory>{};
        std::sort(out.begin(), out.end(), [](const FactMemory& x, const FactMemory& y) {
            return fact_text(x.fact) < fact_text(y.fact);
        });
        return out;
    }
    std::int64_t count(const std::string& sql) {
        const Result<std::int64_t> n = h->database().query_int(sql);
        EXPECT_TRUE(n) << outcome(n) << " " << sql;
        return n.value_or(-1);
    }
};

// The facts the model makes of the sessions' Normal-mode answers, each answered at its
// session's end less the rounds after it, sorted by their text.
std::vector<FactMemory> replayed(const std::vector<HistorySession>& sessions) {
    std::map<std::string, FactMemory> facts;
    for (const HistorySession& s : sessions) {
        double later = 0;
        for (const HistoryRound& r : s.rounds) later += r.seconds;
        for (const HistoryRound& r : s.rounds) {
            later -= r.seconds;
            if (!r.operation) continue;
            const Fact f{*r.operation, r.operand1, r.operand2};
            auto [it, fresh] = facts.try_emplace(fact_text(f), FactMemory{f, {}, {}, 0});
            (void)fresh;
            record_answer(it->second,
                          {r.right, r.seconds, r.thinking, static_cast<double>(s.played_at) - later,
                           local_day(s.played_at, s.utc_offset), r.target.value_or(default_bar)});
        }
    }
    std::vector<FactMemory> out;
    for (auto& [text, f] : facts) out.push_back(f);
    return out;
}

// The fixture's games and a coach session held to a bar of its own, asking 7 + 8 twice.
std::vector<HistorySession> sessions_with_coach(double bar) {
    std::vector<HistorySession> s = fixture_sessions();
    CoachAnswer missed{{add, "7", "8"}, "14", "15", false, 2.0, bar, std::nullopt};
    CoachAnswer right{{add, "7", "8"}, " +15 ", "15", true, 3.5, bar, 1.5};
    s.push_back(coach_history_session({missed, right}, {4, 5, 3, 2026, 12, 0, 0, 0}));
    return s;
}

TEST(CoachFacts, EveryNormalModeAnswerMovesItsFactAsTheModelSays) {
    Recorded r;
    const std::vector<HistorySession> sessions = sessions_with_coach(4.0);
    r.add(sessions);
    // The Bracket question is no fact; 7 + 8 was answered twice in its coach session and keeps
    // the state after both.
    const std::vector<FactMemory> facts = r.facts();
    EXPECT_EQ(facts, replayed(sessions));
    ASSERT_EQ(facts.size(), 6u);
    const FactMemory& f = facts[4];
    ASSERT_EQ(fact_text(f.fact), "7 + 8");
    EXPECT_EQ(f.recent.count, 3u);
    EXPECT_EQ(f.recent.asks[0], (Ask{true, 3.5}));  // within its session's bar of 4 s
    EXPECT_EQ(f.misses_today, 1);
    EXPECT_EQ(fluency_of(f.recent, 4.0), Fluency::MissedLately);
    // What the report reads of a fact's state: the table's own columns.
    EXPECT_EQ(r.count("SELECT count(*) FROM facts WHERE operand1 = '7' AND operand2 = '8' AND "
                      "ask1_right = 1 AND ask1_seconds = 3.5 AND ask2_right = 0 AND "
                      "ask2_seconds = 2.0 AND ask3_right = 0 AND ask3_seconds = 4.0"),
              1);
    EXPECT_EQ(r.count("SELECT count(*) FROM facts WHERE operand1 = '12' AND ask1_right = 1 AND "
                      "ask2_right IS NULL AND ask3_seconds IS NULL"),
              1);
    EXPECT_EQ(r.count("SELECT count(*) FROM rounds WHERE bar = 4.0"), 2);
    EXPECT_EQ(r.count("SELECT count(*) FROM rounds WHERE bar IS NULL"), 8);
}

TEST(CoachFacts, ASessionReadsTheFactsOfItsRangeAndOperations) {
    Recorded r;
    r.add(fixture_sessions());
    struct Case {
        FactRange range;
        std::vector<std::string> facts;
    };
    const Case cases[] = {
        {{{add}, 1, 9}, {"1 + 2", "2 + 3", "4 + 4", "7 + 8", "9 + 9"}},
        {{{add}, 2, 8}, {"2 + 3", "4 + 4", "7 + 8"}},
        {{{mul}, 1, 9}, {}},  // 12 x 10 lies outside
        {{{mul, Operation::Sub}, 10, 12}, {"12 x 10"}},
        {{{add}, 9, 1}, {}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> got;
        for (const FactMemory& f : r.facts(c.range)) got.push_back(fact_text(f.fact));
        EXPECT_EQ(got, c.facts) << whole_text(c.range.lo) << ".." << whole_text(c.range.hi);
    }
    // The soonest due first, at most as many as asked for.
    Result<std::vector<FactMemory>> first = read_facts(*r.h, every_fact, 1);
    ASSERT_TRUE(first) << outcome(first);
    ASSERT_EQ(first->size(), 1u);
    for (const FactMemory& f : r.facts())
        EXPECT_LE(due_at((*first)[0].memory, 0.9), due_at(f.memory, 0.9)) << fact_text(f.fact);
    FactLookup lookup(*r.h);
    EXPECT_TRUE(lookup.known({add, "1", "2"}));
    EXPECT_FALSE(lookup.known({add, "2", "1"}));
}

TEST(CoachFacts, AnOlderGameImportedLaterLeavesNewerAnswersAlone) {
    Recorded r;
    r.add(fixture_sessions());
    const std::vector<FactMemory> before = r.facts();
    HistorySession old = fixture_sessions()[0];
    old.played_at -= 86400 * 30;
    old.source = "an old saved game";
    r.add({old});
    EXPECT_EQ(r.facts(), before);
}

// A history of an older version (the five boxes of version 2 to 4, or no facts at all in
// version 1) gets the facts a history of this version has, by replaying its answers, and is
// told how far the replay has come.
TEST(CoachFacts, AnOlderHistoryIsCarriedOverByReplayingItsAnswers) {
    const std::vector<HistorySession> sessions = sessions_with_coach(default_bar);
    struct Case {
        std::int64_t version;
        const char* downgrade;
    };
    const Case cases[] = {
        {4,
         "DROP TABLE facts; ALTER TABLE rounds DROP COLUMN bar; CREATE TABLE facts(operation TEXT "
         "NOT NULL, operand1 TEXT NOT NULL, operand2 TEXT NOT NULL, digits INTEGER NOT NULL, box "
         "INTEGER NOT NULL, due_day INTEGER NOT NULL, last_outcome INTEGER NOT NULL, last_at "
         "INTEGER NOT NULL, PRIMARY KEY(operation, operand1, operand2)) WITHOUT ROWID; CREATE "
         "INDEX facts_by_due ON facts(due_day, last_outcome, box); CREATE INDEX facts_by_box ON "
         "facts(box, due_day, last_outcome); INSERT INTO facts VALUES('+', '7', '8', 2, 1, 1, 0, "
         "0); PRAGMA user_version=4"},
        {1,
         "DROP TABLE facts; ALTER TABLE rounds DROP COLUMN bar; ALTER TABLE rounds DROP COLUMN "
         "thinking; PRAGMA user_version=1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        Recorded r;
        r.add(sessions);
        const std::vector<FactMemory> fresh = r.facts();
        // This version's summaries by day go first, then what the case takes back.
        ASSERT_TRUE(downgrade_history(r.h->database(), 5));
        ASSERT_TRUE(r.h->database().exec(c.downgrade).ok());
        r.h.reset();
        // Reading changes nothing: the report reads the older history as it is.
        {
            OpenedHistory read = History::open(r.files, HistoryAccess::Read);
            ASSERT_NE(read.history, nullptr) << read.problem;
            const Result<std::int64_t> v =
                read.history->database().query_int("PRAGMA user_version");
            EXPECT_EQ(v.value_or(-1), c.version);
        }
        // What the upgrade told of the replay.
        struct Told : UpgradeWatch {
            std::vector<std::pair<std::int64_t, std::int64_t>> replay;
            void progress(const UpgradeProgress& p) override {
                if (p.title == "the coach's facts") replay.emplace_back(p.done, p.total);
            }
            bool stop_requested() override { return false; }
            void ended(UpgradeEnd) override {}
        } watch;
        const auto& told = watch.replay;
        r.h = Recorded::open(r.files, &watch);
        ASSERT_NE(r.h, nullptr);
        EXPECT_EQ(r.count("PRAGMA user_version"), history_version);
        std::vector<FactMemory> upgraded = r.facts();
        if (c.version == 1) {
            // Version 1 kept no time to the first key, which the model reads.
            std::vector<HistorySession> without = sessions;
            for (HistorySession& s : without)
                for (HistoryRound& round : s.rounds) round.thinking.reset();
            EXPECT_EQ(upgraded, replayed(without));
        } else {
            EXPECT_EQ(upgraded, fresh);
        }
        ASSERT_FALSE(told.empty());
        EXPECT_EQ(told.back(), (std::pair<std::int64_t, std::int64_t>(10, 10)));
        // Recording goes on as in a history of this version.
        r.add({fixture_sessions()[2]});
    }
}

TEST(CoachFacts, RowsNoProgramWroteAreLeftOut) {
    Recorded r;
    const std::string good = "1, 1, NULL, NULL, NULL, NULL, NULL, NULL, 2.5, 5, 0, 0, 0, 0";
    const auto row = [&](const std::string& key, const std::string& state) {
        return "INSERT INTO facts VALUES(" + key + ", " + state + ");";
    };
    ASSERT_TRUE(r.h->database()
                    .exec(row("'+', '1', '2', 1", good) + row("'?', '1', '3', 1", good) +
                          row("'+', '01', '2', 1", good) + row("'+', 'x', '2', 1", good) +
                          row("'\u00f7', '7', '2', 1", good) +
                          row("'+', '1', '4', 1",
                              "1, 4, NULL, NULL, NULL, NULL, NULL, NULL, 0, 5, 0, 0, 0, 0") +
                          row("'+', '1', '5', 1",
                              "1, 5, NULL, NULL, NULL, NULL, NULL, NULL, 2.5, 11, 0, 0, 0, 0") +
                          row("'+', '1', '6', 1",
                              "1, 6, 1, -1.0, NULL, NULL, NULL, NULL, 2.5, 5, 0, 0, 0, 0") +
                          row("'+', '1', '7', 1",
                              "1, 7, NULL, NULL, NULL, NULL, NULL, NULL, 2.5, 5, 0, 0, -1, 0"))
                    .ok());
    const std::vector<FactMemory> facts = r.facts();
    ASSERT_EQ(facts.size(), 1u);
    EXPECT_EQ(fact_text(facts[0].fact), "1 + 2");
    EXPECT_EQ(facts[0].recent.count, 0u);
    EXPECT_EQ(facts[0].memory.stability, 2.5);
}

TEST(CoachFacts, TheDaysInARowOfCoachSessions) {
    const std::int64_t today = day_number(2026, 3, 9);
    struct Case {
        std::vector<std::int64_t> days_ago;  // of coach sessions
        std::int64_t streak;
    };
    const Case cases[] = {
        {{}, 0},           {{0}, 1},
        {{0, 1, 2, 4}, 3}, {{1, 2}, 2},     // none yet today: counted from yesterday
        {{2, 3}, 0},       {{0, 0, 1}, 2},  // two sessions in one day count once
    };
    for (const Case& c : cases) {
        Recorded r;
        r.add(fixture_sessions());  // games count for nothing here
        for (const std::int64_t ago : c.days_ago) {
            CoachAnswer a{{add, "2", "2"}, "4", "4", true, 1.0, 3.0, std::nullopt};
            HistorySession s = coach_history_session({a}, {1, 9, 3, 2026, 12, 0, 0, 0});
            s.played_at -= ago * 86400;
            r.add({s});
        }
        const Result<std::int64_t> streak = coach_streak(*r.h, today);
        ASSERT_TRUE(streak) << outcome(streak);
        EXPECT_EQ(*streak, c.streak) << c.days_ago.size();
    }
}

TEST(CoachFacts, TheLastClassicSetup) {
    Recorded r;
    const Result<std::optional<HistorySetup>> none = last_classic_setup(*r.h);
    ASSERT_TRUE(none) << outcome(none);
    EXPECT_EQ(*none, std::nullopt);
    r.add(sessions_with_coach(3.0));
    const Result<std::optional<HistorySetup>> last = last_classic_setup(*r.h);
    ASSERT_TRUE(last) << outcome(last);
    EXPECT_EQ(*last, fixture_setup_b);
}

}  // namespace
}  // namespace numbrook::testing
