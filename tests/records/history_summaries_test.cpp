// The summaries by day against a real SQLite file: the figures of a period read from them
// match its games to the hundredth; what is kept of huge questions; an older history upgraded
// (or read as it is) reports as one recorded by this version; and the counts of times in their
// compact form.
#include "numbrook/records/history_summaries.hpp"

#include <gtest/gtest.h>

#include "numbrook/platform/disk_files.hpp"
#include "numbrook/records/history.hpp"
#include "numbrook/records/history_report.hpp"
#include "support/doubles.hpp"
#include "support/history_fixture.hpp"
#include "support/history_versions.hpp"

namespace numbrook::testing {
namespace {

struct SummaryFolder {
    TempDir dir;
    DiskFiles files{dir.path()};
    std::unique_ptr<History> h;

    SummaryFolder() {
        dir.write("data/.keep", "");
        reopen();
    }
    void reopen(UpgradeWatch* watch = nullptr) {
        h.reset();
        OpenedHistory o = History::open(files, HistoryAccess::Record, watch);
        EXPECT_TRUE(o.writable) << o.problem;
        h = std::move(o.history);
    }
    void add(const HistorySession& s) { EXPECT_EQ(outcome(h->add(s)), "ok"); }
    ProgressReport report(std::optional<std::int64_t> since, std::int64_t today) {
        Result<ProgressReport> r = progress_report(h.get(), since, today);
        EXPECT_TRUE(r) << outcome(r);
        return r ? *r : ProgressReport{};
    }
    std::int64_t query(const std::string& sql) {
        const Result<std::int64_t> n = h->database().query_int(sql);
        EXPECT_TRUE(n) << sql << ": " << outcome(n);
        return n.value_or(-1);
    }
};

// A classic game of these rounds at `played_at` (UTC) and `offset` minutes east of UTC.
HistorySession game_of(std::vector<HistoryRound> rounds, std::int64_t played_at,
                       std::int64_t offset = 0) {
    HistorySession s;
    s.played_at = played_at;
    s.utc_offset = offset;
    s.setup = fixture_setup_a;
    for (const HistoryRound& r : rounds) s.right += r.right ? 1 : 0;
    s.accuracy = 100.0 * static_cast<double>(s.right) / static_cast<double>(rounds.size());
    s.score = "0";
    s.rank = "F";
    s.rounds = std::move(rounds);
    return s;
}

const std::int64_t day_one = day_number(2026, 3, 2);

TEST(HistorySummaries, TimesAreCountedToTheNearestHundredth) {
    // 1.996 s is 2.00 s, not 1.99; 1.994 s is 1.99 s.
    struct Case {
        double seconds;
        double median;
    };
    for (const Case& c : {Case{1.996, 2.0}, Case{1.994, 1.99}, Case{0.004, 0.0}}) {
        SCOPED_TRACE(c.seconds);
        SummaryFolder f;
        f.add(game_of({fixture_round("1 + 1 = ?? ", "2", "2", c.seconds)}, day_one * 86400));
        for (const std::optional<std::int64_t> since : {std::optional<std::int64_t>(), {day_one}}) {
            const ProgressReport r = f.report(since, day_one);
            ASSERT_EQ(r.by_operation.size(), 1u);
            EXPECT_EQ(r.by_operation[0].median, c.median);
        }
    }
}

TEST(HistorySummaries, TheSlowestAnswersAreTheSlowestSlowestFirst) {
    SummaryFolder f;
    // 12 rounds of 1 to 12 s in two games of one day, in no order of time.
    const double times[] = {7, 1, 12, 3, 9, 5, 11, 2, 8, 4, 10, 6};
    std::vector<HistoryRound> first, second;
    // Each round a question of its own, as the list names each question once.
    const auto question = [](int n) { return std::to_string(n) + " + 1 = ?? "; };
    const auto round = [&question](int n, double seconds) {
        return fixture_round(question(n).c_str(), "0", std::to_string(n + 1).c_str(), seconds);
    };
    for (int i = 0; i < 12; ++i) (i < 6 ? first : second).push_back(round(i, times[i]));
    f.add(game_of(first, day_one * 86400));
    f.add(game_of(second, day_one * 86400 + 3600));
    for (const std::optional<std::int64_t> since : {std::optional<std::int64_t>(), {day_one}}) {
        const ProgressReport r = f.report(since, day_one);
        std::vector<double> shown;
        for (const AnsweredQuestion& q : r.slowest) shown.push_back(q.seconds);
        EXPECT_EQ(shown, (std::vector<double>{12, 11, 10, 9, 8, 7, 6, 5, 4, 3}));
    }
    // The summary of the whole history that older programs read keeps the slowest too.
    EXPECT_EQ(f.query("SELECT min(seconds) FROM slowest"), 3);
    EXPECT_EQ(f.query("SELECT count(*) FROM slowest"), 10);
    // A long game: its own slowest are picked before they are written.
    std::vector<HistoryRound> long_game;
    for (int i = 0; i < 45; ++i) long_game.push_back(round(100 + i, 100.0 + ((i * 7) % 45)));
    f.add(game_of(long_game, day_one * 86400 + 7200));
    std::vector<double> shown;
    for (const AnsweredQuestion& q : f.report(day_one, day_one).slowest) shown.push_back(q.seconds);
    EXPECT_EQ(shown, (std::vector<double>{144, 143, 142, 141, 140, 139, 138, 137, 136, 135}));
}

TEST(HistorySummaries, APeriodHoldsTheEarlyMorningGamesOfZonesEastOfUtc) {
    SummaryFolder f;
    // 00:30 on 3 March at +1400 is 10:30 on 2 March in UTC.
    const std::int64_t march3 = day_one + 1;
    HistorySession early = game_of({fixture_round("1 + 1 = ?? ", "2", "2", 1.0)},
                                   march3 * 86400 + 30 * 60 - 14 * 3600, 14 * 60);
    early.median_time = 1.0;
    f.add(early);
    // 23:30 on 2 March at -1000 is 09:30 on 3 March in UTC: before the period.
    f.add(game_of({fixture_round("1 + 1 = ?? ", "2", "2", 2.0)},
                  day_one * 86400 + 23 * 3600 + 30 * 60 + 10 * 3600, -10 * 60));
    const ProgressReport r = f.report(march3, march3);
    EXPECT_EQ(r.games, 1);
    EXPECT_EQ(r.questions, 1);
    EXPECT_EQ(r.trend, (std::vector<TrendPoint>{{march3, 1.0}}));
    ASSERT_EQ(r.by_operation.size(), 1u);
    EXPECT_EQ(r.by_operation[0].median, 1.0);
}

TEST(HistorySummaries, FactsAndMissesAreKeptOnlyForOperandsAPlayerDrills) {
    SummaryFolder f;
    f.add(game_of({fixture_round("123456 + 1 = ?? ", "0", "123457", 1.0),
                   fixture_round("1234567 + 1 = ?? ", "0", "1234568", 1.0),
                   fixture_round("(1234567 + 1) x 2 = ?? ", "0", "2469136", 1.0)},
                  day_one * 86400));
    EXPECT_EQ(f.query("SELECT count(*) FROM facts"), 1);
    EXPECT_EQ(f.query("SELECT count(*) FROM facts WHERE operand1 = '123456'"), 1);
    for (const char* table : {"misses", "day_missed"})
        EXPECT_EQ(f.query(std::string("SELECT count(*) FROM ") + table), 1) << table;
    // The round keeps its question, whose operands are not stored again.
    EXPECT_EQ(f.query("SELECT count(*) FROM rounds WHERE question = '1234567 + 1 = ?? ' AND "
                      "operation = '+' AND digits = 7 AND operand1 IS NULL AND operand2 IS NULL"),
              1);
    EXPECT_EQ(f.query("SELECT count(*) FROM rounds WHERE operand1 = '123456'"), 1);
}

// A game counts for records when every round was answered and at least 80 % were right.
TEST(HistorySummaries, AGameCountsForRecordsWhenAnsweredAndMostlyRight) {
    const auto with = [](std::vector<std::pair<const char*, bool>> typed) {
        HistorySession s;
        for (const auto& [t, right] : typed) {
            HistoryRound r;
            r.typed = t;
            r.right = right;
            r.seconds = 1.0;
            s.rounds.push_back(r);
        }
        return s;
    };
    struct Case {
        const char* what;
        HistorySession s;
        bool counts;
    };
    const std::vector<Case> cases = {
        {"no rounds", with({}), false},
        {"all right", with({{"1", true}, {"2", true}}), true},
        {"four of five right",
         with({{"1", true}, {"1", true}, {"1", true}, {"1", true}, {"9", false}}), true},
        {"three of four right", with({{"1", true}, {"1", true}, {"1", true}, {"9", false}}), false},
        {"an empty answer", with({{"1", true}, {"1", true}, {"1", true}, {"1", true}, {"", false}}),
         false},
        {"blanks only", with({{"1", true}, {"1", true}, {"1", true}, {"1", true}, {" \t", false}}),
         false},
    };
    for (const Case& c : cases) EXPECT_EQ(counts_for_records(c.s), c.counts) << c.what;
}

TEST(HistorySummaries, AGameOfEmptyAnswersNeverHoldsARecord) {
    SummaryFolder f;
    std::vector<HistoryRound> empty, real;
    for (int i = 0; i < 10; ++i) {
        empty.push_back(fixture_round("1 + 1 = ?? ", "", "2", 0.01));
        real.push_back(fixture_round("1 + 1 = ?? ", "2", "2", 1.5 + 0.1 * i));
    }
    HistorySession blank = game_of(empty, (day_one + 1) * 86400);
    blank.median_time = 0.01;
    f.add(game_of(real, day_one * 86400));
    f.add(blank);
    const ProgressReport r = f.report(std::nullopt, day_one + 1);
    ASSERT_EQ(r.bests.size(), 1u);
    EXPECT_EQ(r.bests[0].games, 2);
    // The median of the right answers of the game that counts: 1.5 .. 2.4 s, the lower 1.9 s.
    EXPECT_EQ(r.bests[0].fastest_median, 1.9);
    EXPECT_EQ(r.bests[0].fastest_day, day_one);
    EXPECT_EQ(r.bests[0].best_accuracy, 100.0);
}

// Stops the upgrade after its first batch.
class StopAfterABatch : public UpgradeWatch {
  public:
    void progress(const UpgradeProgress& p) override { batches_ += p.done > 0 ? 1 : 0; }
    bool stop_requested() override { return batches_ > 0; }
    void ended(UpgradeEnd how) override { ended_ = how; }
    UpgradeEnd ended_ = UpgradeEnd::Failed;

  private:
    int batches_ = 0;
};

TEST(HistorySummaries, AnOlderHistoryReportsAsOneRecordedByThisVersion) {
    const std::int64_t today = day_number(2026, 3, 5);
    for (std::int64_t version = 1; version < history_version; ++version) {
        SCOPED_TRACE(version);
        SummaryFolder f;
        for (const HistorySession& s : fixture_sessions()) f.add(s);
        const ProgressReport whole = f.report(std::nullopt, today);
        const ProgressReport since = f.report(day_number(2026, 3, 4), today);
        // What an older file read as it is has not: the coach's fluency before version 5, the
        // marks of the games that count (for the trend) before version 7.
        const auto as_of = [version](ProgressReport r) {
            if (version < 5) {
                r.fluency.clear();
                r.facts_due = 0;
            }
            if (version < 7) r.trend.clear();
            return r;
        };
        ASSERT_TRUE(downgrade_history(f.h->database(), version));
        f.h.reset();
        {
            // Read as it is: counted aside, the file unchanged.
            OpenedHistory read = History::open(f.files, HistoryAccess::Read);
            ASSERT_NE(read.history, nullptr) << read.problem;
            f.h = std::move(read.history);
            ProgressReport read_whole = f.report(std::nullopt, today);
            ProgressReport read_since = f.report(day_number(2026, 3, 4), today);
            // Every game's median makes the trend there; none of the fixture's counts here.
            if (version < 7) {
                read_whole.trend.clear();
                read_since.trend.clear();
            }
            EXPECT_EQ(read_whole, as_of(whole));
            EXPECT_EQ(read_since, as_of(since));
            EXPECT_EQ(f.query("PRAGMA user_version"), version);
        }
        // Upgraded, stopped after a batch, then upgraded to the end.
        StopAfterABatch stop;
        f.h.reset();
        OpenedHistory stopped = History::open(f.files, HistoryAccess::Record, &stop);
        EXPECT_TRUE(stopped.interrupted);
        EXPECT_EQ(stopped.history, nullptr);
        EXPECT_EQ(stop.ended_, UpgradeEnd::Stopped);
        f.reopen();
        EXPECT_EQ(f.query("PRAGMA user_version"), history_version);
        EXPECT_EQ(f.report(std::nullopt, today), whole);
        EXPECT_EQ(f.report(day_number(2026, 3, 4), today), since);
    }
}

TEST(TimeHistogram, TheCompactFormReadsBackAndNothingElseDoes) {
    TimeHistogram h;
    h.add(150, 2, 1);
    h.add(0, 1, 0);
    h.add(1'000'000'000'000, 3, 3);
    h.add(150, 1, 1);
    EXPECT_EQ(h.counts(),
              (std::vector<TimeCount>{{0, 1, 0}, {150, 3, 2}, {1'000'000'000'000, 3, 3}}));
    EXPECT_EQ(h.questions(), 7);
    EXPECT_EQ(h.right(), 5);
    // Seven answers: the fourth is 1.5 s; five right ones: the third is 10^10 s.
    EXPECT_EQ(h.median(), 1.5);
    EXPECT_EQ(h.right_median(), 1e10);
    const Result<TimeHistogram> back = TimeHistogram::decode(h.encode());
    ASSERT_TRUE(back) << outcome(back);
    EXPECT_EQ(*back, h);
    EXPECT_EQ(outcome(TimeHistogram::decode("")), "ok");
    struct Case {
        std::string bytes;
        const char* why;
    };
    const std::vector<Case> cases = {
        {"\x01\x01", "a count of times is cut short"},
        {"\x80", "a count of times is cut short"},
        {std::string(10, '\xff') + "\x01\x01\x01", "a count of times is cut short"},
        {std::string("\x01\x01\x00\x00\x01\x00", 6), "a count of times is out of order"},
        {std::string("\x01\x00\x00", 3), "a count of times has more right answers than questions"},
        {"\x01\x01\x02", "a count of times has more right answers than questions"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(outcome(TimeHistogram::decode(c.bytes)), std::string("failed: ") + c.why);
}

TEST(TimeHistogram, MergedCountsAreTheSumOfBoth) {
    TimeHistogram a, b;
    a.add(100, 1, 1);
    a.add(300, 1, 0);
    b.add(200, 2, 2);
    b.add(300, 1, 1);
    a.merge(b);
    EXPECT_EQ(a.counts(), (std::vector<TimeCount>{{100, 1, 1}, {200, 2, 2}, {300, 2, 1}}));
    // Five answers: the lower median is the third, 2.00 s; of the four right ones the second.
    EXPECT_EQ(a.median(), 2.0);
    EXPECT_EQ(a.right_median(), 2.0);
    EXPECT_EQ(TimeHistogram().median(), std::nullopt);
}

}  // namespace
}  // namespace numbrook::testing
