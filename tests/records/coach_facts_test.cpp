// The coach's facts in the history: kept by every session added, rebuilt for an older history,
// read back for a session; the player's time targets and the last classic setup.
#include "numbrook/records/coach_facts.hpp"

#include <gtest/gtest.h>

#include <algorithm>

#include "numbrook/platform/disk_files.hpp"
#include "numbrook/records/coach_record.hpp"
#include "numbrook/records/history.hpp"
#include "numbrook/records/history_report.hpp"
#include "support/doubles.hpp"
#include "support/history_fixture.hpp"
#include "support/outcome.hpp"

namespace numbrook::testing {
namespace {

constexpr Operation add = Operation::Add, mul = Operation::Mul;

struct Recorded {
    TempDir dir;
    DiskFiles files{dir.path()};
    std::unique_ptr<History> h;

    Recorded() {
        dir.write("data/.keep", "");
        h = open(files);
    }
    static std::unique_ptr<History> open(DiskFiles& files) {
        OpenedHistory opening = History::open(files, HistoryAccess::Record);
        EXPECT_NE(opening.history, nullptr) << opening.problem;
        return std::move(opening.history);
    }
    void add_fixture() {
        for (const HistorySession& s : fixture_sessions()) EXPECT_EQ(outcome(h->add(s)), "ok");
    }
    // The facts a session on 4 March starts from.
    std::vector<FactState> facts(const std::vector<Operation>& ops = {},
                                 std::int64_t most = session_facts) {
        Result<std::vector<FactState>> f = read_facts(*h, ops, day_number(2026, 3, 4), most);
        EXPECT_TRUE(f) << outcome(f);
        return f ? *f : std::vector<FactState>{};
    }
};

const std::int64_t march2 = day_number(2026, 3, 2), march4 = day_number(2026, 3, 4),
                   march5 = day_number(2026, 3, 5);

// The fixture's facts after its three games, as a session on 4 March reads them: the due
// ones most overdue first, then the others lowest box first. Targets are the player's medians
// before each game, at most 3 s: none before the first (3 s), then "+" of one digit 2 s
// (lower median of 1, 3 and 2 s).
const std::vector<FactState> fixture_facts = {
    {{add, "2", "3"}, 2, march2 + 1, AnswerOutcome::InTarget},  // 1 s within 3 s
    {{add, "4", "4"}, 2, march2 + 1, AnswerOutcome::InTarget},  // 2 s within 3 s
    {{add, "7", "8"}, 1, march4, AnswerOutcome::Wrong},         // missed twice; on the 4th at +0200
    {{mul, "12", "10"}, 1, march5, AnswerOutcome::Slow},        // 6 s, slower than 3 s
    {{add, "1", "2"}, 2, march4 + 1, AnswerOutcome::InTarget},  // 1.5 s within 2 s
    {{add, "9", "9"}, 2, march4 + 1, AnswerOutcome::InTarget},
};

TEST(CoachFacts, EveryNormalModeQuestionOfAGameMovesItsFact) {
    Recorded r;
    r.add_fixture();
    // The Bracket question is no fact.
    EXPECT_EQ(r.facts(), fixture_facts);
    EXPECT_EQ(r.facts({mul}), std::vector<FactState>{fixture_facts[3]});
    EXPECT_EQ(r.facts({}, 1), (std::vector<FactState>{fixture_facts[0], fixture_facts[3]}));
    const Result<FactCount> n = count_facts(*r.h, {add}, march4);
    ASSERT_TRUE(n) << outcome(n);
    EXPECT_EQ(n->met, 5);
    EXPECT_EQ(n->due, 3);
}

TEST(CoachFacts, ACoachSessionHoldsItsAnswersToItsOwnTargets) {
    Recorded r;
    r.add_fixture();
    // 7 + 8 right in 2.5 s: within a target of 4 s, though the player's median is 2 s.
    CoachAnswer a{{add, "7", "8"}, " +15 ", "15", true, 2.5, 4.0, 1, 2, std::nullopt};
    LocalTime when{4, 5, 3, 2026, 12, 0, 0, 0};  // Thu 5 March 2026 12:00 UTC
    ASSERT_EQ(outcome(r.h->add(coach_history_session({a}, when))), "ok");
    const std::vector<FactState> f = r.facts({add});
    EXPECT_NE(std::find(f.begin(), f.end(),
                        FactState{{add, "7", "8"}, 2, march5 + 1, AnswerOutcome::InTarget}),
              f.end());
    const Result<std::int64_t> coach = r.h->database().query_int(
        "SELECT count(*) FROM sessions WHERE kind = 'coach' AND "
        "setup_id IS NULL AND questions = 1 AND right = 1");
    ASSERT_TRUE(coach) << outcome(coach);
    EXPECT_EQ(*coach, 1);
    // The report counts it among the games and apart, within its period only.
    const Result<ProgressReport> all = progress_report(r.h.get(), std::nullopt, march5);
    ASSERT_TRUE(all) << outcome(all);
    EXPECT_EQ(all->coach_sessions, 1);
    const Result<ProgressReport> later = progress_report(r.h.get(), march5 + 1, march5 + 1);
    ASSERT_TRUE(later) << outcome(later);
    EXPECT_EQ(later->coach_sessions, 0);
    // The last classic game is still the last classic setup.
    const Result<std::optional<HistorySetup>> last = last_classic_setup(*r.h);
    ASSERT_TRUE(last) << outcome(last);
    EXPECT_EQ(*last, fixture_setup_b);
}

TEST(CoachFacts, AnOlderGameImportedLaterLeavesNewerAnswersAlone) {
    Recorded r;
    r.add_fixture();
    HistorySession old = fixture_sessions()[0];
    old.played_at -= 86400 * 30;
    old.source = "an old saved game";
    ASSERT_EQ(outcome(r.h->add(old)), "ok");
    EXPECT_EQ(r.facts(), fixture_facts);
}

TEST(CoachFacts, AHistoryOfTheFirstVersionGetsItsFactsOnOpening) {
    Recorded r;
    r.add_fixture();
    ASSERT_TRUE(r.h->database()
                    .exec("DROP TABLE facts; ALTER TABLE rounds DROP COLUMN thinking; "
                          "PRAGMA user_version=1")
                    .ok());
    r.h.reset();
    // Reading needs no new table: the report reads a history of the first version.
    EXPECT_NE(History::open(r.files, HistoryAccess::Read).history, nullptr);
    r.h = Recorded::open(r.files);
    const Result<std::int64_t> version = r.h->database().query_int("PRAGMA user_version");
    ASSERT_TRUE(version) << outcome(version);
    EXPECT_EQ(*version, history_version);
    // Rebuilt against the medians of the whole history: "+" of one digit 1.5 s (lower median
    // of 1, 3, 2, 4, 0.5, 1.5 s), "x" of two digits 6 s, at most 3 s.
    const std::vector<FactState> expected = {
        {{add, "4", "4"}, 1, march2, AnswerOutcome::Slow},  // 2 s: slow against 1.5 s
        {{add, "2", "3"}, 2, march2 + 1, AnswerOutcome::InTarget},
        {{add, "7", "8"}, 1, march4, AnswerOutcome::Wrong},
        {{mul, "12", "10"}, 1, march5, AnswerOutcome::Slow},
        {{add, "1", "2"}, 2, march4 + 1, AnswerOutcome::InTarget},  // 1.5 s: within
        {{add, "9", "9"}, 2, march4 + 1, AnswerOutcome::InTarget},
    };
    EXPECT_EQ(r.facts(), expected);
}

TEST(CoachFacts, TimeTargetsAreTheMedianAtMostThreeSeconds) {
    Recorded r;
    r.add_fixture();
    TimeTargets t(r.h->database());
    EXPECT_EQ(t.target(add, 1).value_or(-1), 1.5);
    EXPECT_EQ(t.target(mul, 2).value_or(-1), longest_target);             // 6 s
    EXPECT_EQ(t.target(Operation::Sub, 1).value_or(-1), longest_target);  // never played
}

TEST(CoachFacts, RowsNoProgramWroteAreLeftOut) {
    Recorded r;
    ASSERT_TRUE(r.h->database()
                    .exec("INSERT INTO facts VALUES('+', '1', '2', 1, 9, 5, 7, 0), "
                          "('?', '1', '2', 1, 1, 5, 0, 0), ('+', '01', '2', 1, 1, 5, 0, 0), "
                          "('+', 'x', '2', 1, 1, 5, 0, 0), ('\u00f7', '7', '2', 1, 1, 5, 0, 0), "
                          "('\u00f7', '8', '2', 1, -3, 5, 1, 0)")
                    .ok());
    // Boxes out of range come back within it; an unknown outcome counts as within target.
    EXPECT_EQ(r.facts(),
              (std::vector<FactState>{{{Operation::Div, "8", "2"}, 1, 5, AnswerOutcome::Slow},
                                      {{add, "1", "2"}, top_box, 5, AnswerOutcome::InTarget}}));
    FactLookup lookup(*r.h);
    EXPECT_TRUE(lookup.known({add, "1", "2"}));
    EXPECT_FALSE(lookup.known({add, "2", "1"}));
}

}  // namespace
}  // namespace numbrook::testing
