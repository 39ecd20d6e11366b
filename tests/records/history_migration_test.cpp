// Upgrades as numbered steps, on a real SQLite file: each step committed with its version, a
// long one in batches that keep their place, a stop or a failure keeping what is done, and
// the next run going on from there.
#include "numbrook/records/history_migration.hpp"

#include <gtest/gtest.h>

#include "support/doubles.hpp"

namespace numbrook::testing {
namespace {

constexpr std::int64_t marker_id = 0x4E42524B;

// What a batched step saw: how often it started, and `follows` at each batch.
struct StepLog {
    int starts = 0;
    std::vector<bool> follows;
};

// Fills table b with the numbers 1..rows, `per_batch` of them a batch; its batch number
// `failing` (from 0, counted over every run) fails as a full disk would.
class FillStep : public BatchedStep {
  public:
    FillStep(StepLog& log, std::int64_t rows, std::int64_t per_batch, int failing)
        : log_(log), rows_(rows), per_batch_(per_batch), failing_(failing) {}
    Status start(sql::Database& db) override {
        ++log_.starts;
        return db.exec("CREATE TABLE b(n INTEGER PRIMARY KEY)");
    }
    Result<std::int64_t> total(sql::Database&) override { return rows_; }
    Result<Batch> next(sql::Database& db, const StepPlace& place, std::int64_t done,
                       bool follows) override {
        log_.follows.push_back(follows);
        if (place.first >= rows_) return Batch{place, done, true};
        if (static_cast<int>(log_.follows.size()) - 1 == failing_)
            return fail("database or disk is full");
        const std::int64_t to = std::min(rows_, place.first + per_batch_);
        for (std::int64_t n = place.first + 1; n <= to; ++n)
            if (Status s = db.exec("INSERT INTO b VALUES(" + std::to_string(n) + ")"); !s)
                return std::move(s).failure();
        return Batch{{to, 0}, done + (to - place.first), false};
    }

  private:
    StepLog& log_;
    std::int64_t rows_, per_batch_;
    int failing_;
};

// Stops after `batches` commits of a batched step (never when negative), and keeps what it
// was told.
class StepWatch : public UpgradeWatch {
  public:
    explicit StepWatch(int batches = -1, bool at_once = false)
        : batches_(batches), at_once_(at_once) {}
    void progress(const UpgradeProgress& p) override {
        seen.push_back(p);
        if (p.done > last_done_) ++committed_;
        last_done_ = p.done;
    }
    bool stop_requested() override { return at_once_ || (batches_ >= 0 && committed_ >= batches_); }
    void ended(UpgradeEnd how) override { ends.push_back(how); }

    std::vector<UpgradeProgress> seen;
    std::vector<UpgradeEnd> ends;

  private:
    int batches_;
    bool at_once_;
    int committed_ = 0;
    std::int64_t last_done_ = 0;
};

struct Upgraded {
    TempDir dir;
    sql::Database db;
    StepLog log;
    int failing = -1;
    std::string long_sql = "CREATE TABLE c(x)";

    Upgraded() { EXPECT_TRUE(db.open(dir.path() + "/h.db", sql::OpenMode::Create).ok()); }

    std::vector<MigrationStep> steps() {
        return {
            {1, "the tables", "CREATE TABLE a(x)", {}},
            {2,
             "the numbers",
             {},
             [this] { return std::make_unique<FillStep>(log, 50, 10, failing); }},
            {3, "the last table", long_sql, {}},
        };
    }
    std::string run(UpgradeWatch* watch = nullptr) {
        return outcome(run_migration(db, steps(), marker_id, watch));
    }
    // Brings a new file to version 1, as a program of that version left it.
    void at_version_one() {
        std::vector<MigrationStep> first = steps();
        first.resize(1);
        ASSERT_EQ(outcome(run_migration(db, first, marker_id, nullptr)), "ok");
    }
    std::int64_t query(const std::string& sql) { return db.query_int(sql).value_or(-1); }
    bool has(const std::string& table) {
        return query("SELECT count(*) FROM sqlite_schema WHERE name = '" + table + "'") == 1;
    }
};

TEST(HistoryMigration, ANewFileGetsEveryStepInOneGo) {
    Upgraded u;
    StepWatch w;
    EXPECT_EQ(u.run(&w), "ok");
    EXPECT_EQ(u.query("PRAGMA user_version"), 3);
    EXPECT_EQ(u.query("PRAGMA application_id"), marker_id);
    EXPECT_EQ(u.query("SELECT count(*) FROM b"), 50);
    EXPECT_TRUE(u.has("c"));
    EXPECT_FALSE(u.has("upgrade_steps"));
    // Nothing was there to upgrade: the watch is not told of an end.
    EXPECT_TRUE(w.ends.empty());
}

TEST(HistoryMigration, AStopKeepsTheStepsAndBatchesDoneAndTheNextRunGoesOn) {
    Upgraded u;
    u.at_version_one();
    StepWatch stopping(2);
    EXPECT_EQ(u.run(&stopping), "interrupted: the upgrade was stopped");
    EXPECT_EQ(stopping.ends, std::vector<UpgradeEnd>{UpgradeEnd::Stopped});
    EXPECT_EQ(u.query("PRAGMA user_version"), 1);
    EXPECT_EQ(u.query("SELECT count(*) FROM b"), 20);
    EXPECT_EQ(u.query("SELECT first FROM upgrade_steps WHERE version = 2"), 20);
    EXPECT_FALSE(u.has("c"));

    StepWatch going_on;
    EXPECT_EQ(u.run(&going_on), "ok");
    EXPECT_EQ(going_on.ends, std::vector<UpgradeEnd>{UpgradeEnd::Done});
    EXPECT_EQ(u.query("PRAGMA user_version"), 3);
    EXPECT_EQ(u.query("SELECT count(*) FROM b"), 50);
    EXPECT_EQ(u.query("SELECT sum(n) FROM b"), 50 * 51 / 2);
    EXPECT_FALSE(u.has("upgrade_steps"));
    EXPECT_TRUE(u.has("c"));
    // Started once; the run that went on did not trust what the first kept in memory.
    EXPECT_EQ(u.log.starts, 1);
    EXPECT_EQ(u.log.follows, (std::vector<bool>{false, true, false, true, true, true}));
    // It told how far it got: step 1 of 2 (the numbers), from 20 of 50 on.
    ASSERT_FALSE(going_on.seen.empty());
    EXPECT_EQ(going_on.seen.front().title, "the numbers");
    EXPECT_EQ(going_on.seen.front().step, 1u);
    EXPECT_EQ(going_on.seen.front().steps, 2u);
    EXPECT_EQ(going_on.seen.front().done, 20);
    EXPECT_EQ(going_on.seen.front().total, 50);
}

// A kill at any moment loses at most the batch under way, which SQLite rolls back: a batch
// that fails shows the same.
TEST(HistoryMigration, AFailedBatchKeepsTheBatchesBefore) {
    Upgraded u;
    u.at_version_one();
    u.failing = 2;
    StepWatch w;
    EXPECT_EQ(u.run(&w), "failed: database or disk is full");
    EXPECT_EQ(w.ends, std::vector<UpgradeEnd>{UpgradeEnd::Failed});
    EXPECT_EQ(u.query("PRAGMA user_version"), 1);
    EXPECT_EQ(u.query("SELECT count(*) FROM b"), 20);
    EXPECT_EQ(u.run(), "ok");
    EXPECT_EQ(u.query("SELECT count(*) FROM b"), 50);
    EXPECT_EQ(u.log.starts, 1);
}

TEST(HistoryMigration, AStopInTheMiddleOfAStatementRollsItsStepBack) {
    Upgraded u;
    u.at_version_one();
    EXPECT_EQ(u.run(), "ok");
    EXPECT_EQ(u.query("PRAGMA user_version"), 3);
    // Version 4: a statement that runs for a long time, stopped at the first look.
    Upgraded v;
    v.at_version_one();
    v.long_sql =
        "CREATE TABLE c(x); WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
        "WHERE i < 10000000) INSERT INTO c SELECT i FROM n";
    StepWatch fill_only;
    std::vector<MigrationStep> two = v.steps();
    two.resize(2);
    ASSERT_EQ(outcome(run_migration(v.db, two, marker_id, &fill_only)), "ok");
    StepWatch at_once(-1, true);
    EXPECT_EQ(v.run(&at_once), "interrupted: the upgrade was stopped");
    EXPECT_EQ(v.query("PRAGMA user_version"), 2);
    EXPECT_FALSE(v.has("c"));
    EXPECT_EQ(v.query("SELECT count(*) FROM b"), 50);
}

TEST(HistoryMigration, AFileUpgradedByAnotherProgramIsTakenAsItIs) {
    Upgraded u;
    EXPECT_EQ(u.run(), "ok");
    StepWatch w;
    EXPECT_EQ(u.run(&w), "ok");
    EXPECT_TRUE(w.seen.empty());
    EXPECT_TRUE(w.ends.empty());
    EXPECT_EQ(u.log.starts, 1);
}

}  // namespace
}  // namespace numbrook::testing
