// The SQLite layer's transactions against real files in a temporary folder: rolled back when
// they go uncommitted or are moved from, committed at most once, a read snapshot that holds
// while another connection writes; and a history whose add failed inside its transaction
// records the next one.
#include "numbrook/records/sqlite.hpp"

#include <gtest/gtest.h>

#include "numbrook/platform/disk_files.hpp"
#include "numbrook/records/coach_facts.hpp"
#include "numbrook/records/history.hpp"
#include "support/doubles.hpp"
#include "support/history_fixture.hpp"
#include "support/outcome.hpp"

namespace numbrook::testing {
namespace {

// A database file with one table t(x), in WAL mode as the history is.
struct TransactionFile {
    TempDir dir;
    std::string path = dir.path() + "/t.sqlite3";
    sql::Database db;

    TransactionFile() {
        EXPECT_EQ(outcome(db.open(path, sql::OpenMode::Create)), "ok");
        EXPECT_EQ(outcome(db.exec("PRAGMA journal_mode=WAL; CREATE TABLE t(x UNIQUE)")), "ok");
    }
    // The rows of t as this connection sees them.
    std::int64_t rows() {
        const Result<std::int64_t> n = db.query_int("SELECT count(*) FROM t");
        EXPECT_TRUE(n) << outcome(n);
        return n.value_or(-1);
    }
};

TEST(SqliteTransaction, AnUncommittedOneIsRolledBackAndTheNextBegins) {
    TransactionFile f;
    {
        Result<sql::Transaction> t = sql::Transaction::write(f.db);
        ASSERT_TRUE(t) << outcome(t);
        ASSERT_EQ(outcome(f.db.exec("INSERT INTO t VALUES(1)")), "ok");
        // A statement that fails inside it leaves it open, and it goes uncommitted.
        EXPECT_EQ(outcome(f.db.exec("INSERT INTO t VALUES(1)")),
                  "failed: UNIQUE constraint failed: t.x");
    }
    EXPECT_EQ(f.rows(), 0);
    Result<sql::Transaction> next = sql::Transaction::write(f.db);
    ASSERT_TRUE(next) << outcome(next);
    ASSERT_EQ(outcome(f.db.exec("INSERT INTO t VALUES(1)")), "ok");
    EXPECT_EQ(outcome(next->commit()), "ok");
    EXPECT_EQ(f.rows(), 1);
}

TEST(SqliteTransaction, ASecondCommitIsRefusedAndAMovedFromOneHoldsNothing) {
    TransactionFile f;
    Result<sql::Transaction> t = sql::Transaction::write(f.db);
    ASSERT_TRUE(t) << outcome(t);
    ASSERT_EQ(outcome(f.db.exec("INSERT INTO t VALUES(1)")), "ok");
    {
        // The moved-from one rolls nothing back when it goes; the moved-to one commits.
        sql::Transaction moved = std::move(*t);
        EXPECT_EQ(outcome(t->commit()), "failed: cannot commit - no transaction is active");
        EXPECT_EQ(outcome(moved.commit()), "ok");
        EXPECT_EQ(outcome(moved.commit()), "failed: cannot commit - no transaction is active");
    }
    EXPECT_EQ(f.rows(), 1);
    // Nothing is left open: the next one begins.
    Result<sql::Transaction> next = sql::Transaction::write(f.db);
    ASSERT_TRUE(next) << outcome(next);
    EXPECT_EQ(outcome(next->commit()), "ok");
}

TEST(SqliteTransaction, AReadSnapshotHoldsWhileAnotherConnectionWrites) {
    TransactionFile f;
    sql::Database writer;
    ASSERT_EQ(outcome(writer.open(f.path, sql::OpenMode::ReadWrite)), "ok");
    Result<sql::Transaction> snapshot = sql::Transaction::read(f.db);
    ASSERT_TRUE(snapshot) << outcome(snapshot);
    EXPECT_EQ(f.rows(), 0);
    ASSERT_EQ(outcome(writer.exec("INSERT INTO t VALUES(1)")), "ok");
    EXPECT_EQ(f.rows(), 0);
    EXPECT_EQ(outcome(snapshot->commit()), "ok");
    EXPECT_EQ(f.rows(), 1);
}

// A session refused by a constraint (its saved game's digest recorded already) leaves nothing
// of it, the coach's facts included, and the next session records in the same process.
TEST(SqliteTransaction, AHistoryRecordsAgainAfterAnAddThatFailed) {
    TempDir dir;
    dir.write("data/.keep", "");
    DiskFiles files(dir.path());
    OpenedHistory opened = History::open(files, HistoryAccess::Record);
    ASSERT_NE(opened.history, nullptr) << opened.problem;
    History& h = *opened.history;
    const std::vector<HistorySession> sessions = fixture_sessions();
    HistorySession imported = sessions[0];
    imported.source = "digest";
    ASSERT_EQ(outcome(h.add(imported)), "ok");
    const auto facts = [&h] {
        const FactRange all{
            {Operation::Add, Operation::Sub, Operation::Mul, Operation::Div}, 0, 100};
        Result<std::vector<FactMemory>> f = read_facts(h, all);
        EXPECT_TRUE(f) << outcome(f);
        return f ? *f : std::vector<FactMemory>{};
    };
    const std::vector<FactMemory> before = facts();
    EXPECT_EQ(before.size(), 3u);

    HistorySession again = sessions[1];
    again.source = "digest";
    EXPECT_EQ(outcome(h.add(again)), "failed: UNIQUE constraint failed: sessions.source");
    EXPECT_EQ(facts(), before);
    for (std::size_t i = 1; i < sessions.size(); ++i)
        EXPECT_EQ(outcome(h.add(sessions[i])), "ok") << i;
    const Result<std::int64_t> games = h.database().query_int("SELECT sum(games) FROM days");
    ASSERT_TRUE(games) << outcome(games);
    EXPECT_EQ(*games, static_cast<std::int64_t>(sessions.size()));
}

}  // namespace
}  // namespace numbrook::testing
