// The history's schema and its migrations, run when a file is opened for recording.
#include "numbrook/records/history.hpp"

namespace numbrook {

namespace {

// The schema, version 1 (version 2 added the coach's facts as five boxes, version 3 adds
// thinking_v3, version 4 coach_index_v4, version 5 the coach's facts_schema and bar_v5, version 6
// the sprints: allow_sprints and sprints_v6). Sessions are classic games, coach sessions or
// sprints; a round holds the operation and operands when its question has one operation. The
// tables after `rounds` are summaries kept up to date by every add, so that the report reads a
// few thousand rows however long the history is.
constexpr const char* schema_v1 = R"sql(
CREATE TABLE setups(
    id INTEGER PRIMARY KEY,
    rounds TEXT NOT NULL,
    range_lo TEXT NOT NULL,
    range_hi TEXT NOT NULL,
    operations TEXT NOT NULL,
    mode TEXT NOT NULL,
    UNIQUE(rounds, range_lo, range_hi, operations, mode));
CREATE TABLE sessions(
    id INTEGER PRIMARY KEY,
    kind TEXT NOT NULL CHECK(kind IN ('classic', 'coach')),
    played_at INTEGER NOT NULL,
    utc_offset INTEGER NOT NULL,
    local_day INTEGER NOT NULL,
    setup_id INTEGER REFERENCES setups(id),
    questions INTEGER NOT NULL,
    right INTEGER NOT NULL,
    accuracy REAL NOT NULL,
    score TEXT NOT NULL,
    total_time REAL NOT NULL,
    median_time REAL,
    rank TEXT NOT NULL,
    source TEXT UNIQUE);
CREATE INDEX sessions_by_time ON sessions(played_at);
CREATE TABLE rounds(
    session_id INTEGER NOT NULL REFERENCES sessions(id),
    number INTEGER NOT NULL,
    question TEXT NOT NULL,
    operation TEXT,
    operand1 TEXT,
    operand2 TEXT,
    digits INTEGER,
    typed TEXT NOT NULL,
    expected TEXT,
    right INTEGER NOT NULL,
    seconds REAL NOT NULL,
    PRIMARY KEY(session_id, number)) WITHOUT ROWID;
CREATE TABLE days(
    day INTEGER PRIMARY KEY,
    games INTEGER NOT NULL,
    questions INTEGER NOT NULL,
    right INTEGER NOT NULL);
CREATE TABLE round_times(
    operation TEXT NOT NULL,
    digits INTEGER NOT NULL,
    centis INTEGER NOT NULL,
    questions INTEGER NOT NULL,
    right INTEGER NOT NULL,
    PRIMARY KEY(operation, digits, centis)) WITHOUT ROWID;
CREATE TABLE bests(
    setup_id INTEGER PRIMARY KEY REFERENCES setups(id),
    games INTEGER NOT NULL,
    fastest_median REAL,
    fastest_session INTEGER,
    best_accuracy REAL NOT NULL,
    best_accuracy_session INTEGER NOT NULL);
CREATE TABLE slowest(
    session_id INTEGER NOT NULL,
    number INTEGER NOT NULL,
    seconds REAL NOT NULL,
    PRIMARY KEY(session_id, number)) WITHOUT ROWID;
CREATE TABLE misses(
    question TEXT PRIMARY KEY,
    expected TEXT,
    misses INTEGER NOT NULL,
    last_session INTEGER NOT NULL) WITHOUT ROWID;
CREATE INDEX misses_by_count ON misses(misses DESC, last_session DESC);
)sql";

// Version 3: a round's time from the question shown to the first key, where the coach timed
// it (NULL for rounds of games and for answers read from a pipe).
constexpr const char* thinking_v3 = "ALTER TABLE rounds ADD COLUMN thinking REAL;";

// The coach sessions by day, for the report's count of them (a few rows, not every session).
constexpr const char* coach_index_v4 =
    "CREATE INDEX IF NOT EXISTS coach_sessions_by_day ON sessions(local_day) WHERE kind = 'coach';";

// Version 5: the bar a coach round was held to (NULL for rounds of games), and the coach's facts
// as its memory model keeps them in place of version 2's boxes, which go.
constexpr const char* bar_v5 = "ALTER TABLE rounds ADD COLUMN bar REAL;";
constexpr const char* boxes_gone_v5 =
    "DROP INDEX IF EXISTS facts_by_due; DROP INDEX IF EXISTS facts_by_box; "
    "DROP TABLE IF EXISTS facts;";

// Version 6: each sprint's setup and result, beside its session, and the sprint sessions by
// day (as the coach's, for the report's count of them). A race of the usual ranges has no
// range_lo and range_hi.
constexpr const char* sprints_v6 = R"sql(
CREATE TABLE IF NOT EXISTS sprints(
    session_id INTEGER PRIMARY KEY REFERENCES sessions(id),
    seconds INTEGER NOT NULL,
    operations TEXT NOT NULL,
    range_lo INTEGER,
    range_hi INTEGER,
    daily INTEGER NOT NULL,
    finished INTEGER NOT NULL,
    score INTEGER NOT NULL,
    misses INTEGER NOT NULL);
CREATE INDEX IF NOT EXISTS sprints_by_setup ON sprints(operations, seconds, range_lo, range_hi, score)
    WHERE finished = 1;
CREATE INDEX IF NOT EXISTS sprint_sessions_by_day ON sessions(local_day) WHERE kind = 'sprint';
)sql";

// Lets the sessions' kind be 'sprint' too. The CHECK of version 1 is loosened in the table's
// definition itself, as SQLite documents for removing or loosening a constraint: every row
// stays valid, so nothing of the table is rewritten (a copy of it would cost a long history
// seconds). The schema's version moves on so that every connection reads the definition anew.
Status allow_sprints(sql::Database& db) {
    const Result<std::int64_t> version = db.query_int("PRAGMA schema_version");
    if (!version) return version.failure();
    Status s = db.exec("PRAGMA writable_schema=ON");
    if (s)
        s = db.exec(
            "UPDATE sqlite_schema SET sql = replace(sql, 'CHECK(kind IN (''classic'', "
            "''coach''))', 'CHECK(kind IN (''classic'', ''coach'', ''sprint''))') "
            "WHERE type = 'table' AND name = 'sessions'");
    if (s) s = db.exec("PRAGMA schema_version=" + std::to_string(*version + 1));
    const Status off = db.exec("PRAGMA writable_schema=OFF");
    if (!s) return s;
    if (!off) return off;
    const Result<std::int64_t> allowed = db.query_int(
        "SELECT count(*) FROM sqlite_schema WHERE type = 'table' AND name = 'sessions' AND "
        "instr(sql, '''sprint''') > 0");
    if (!allowed) return allowed.failure();
    if (*allowed != 1) return fail("its sessions table is not of a Numbrook history");
    return {};
}

}  // namespace

Status History::migrate(const ReplayProgress& progress) {
    Result<sql::Transaction> t = sql::Transaction::write(db_);
    if (!t) return std::move(t).failure();
    // Another program may have brought it up to date while this one waited.
    const Result<std::int64_t> now = db_.query_int("PRAGMA user_version");
    if (!now) return now.failure();
    if (*now >= history_version) return t->commit();
    if (*now == 0) {
        if (Status s = db_.exec(schema_v1); !s) return s;
    }
    if (*now < 3) {
        if (Status s = db_.exec(thinking_v3); !s) return s;
    }
    if (*now < 4) {
        if (Status s = db_.exec(coach_index_v4); !s) return s;
    }
    if (*now < 5) {
        // A file brought back to an older version by hand may have the column already.
        const Result<std::int64_t> has_bar =
            db_.query_int("SELECT count(*) FROM pragma_table_info('rounds') WHERE name = 'bar'");
        if (!has_bar) return has_bar.failure();
        if (*has_bar == 0)
            if (Status s = db_.exec(bar_v5); !s) return s;
        // The boxes' table, from version 2 on, is replaced by replaying every answer.
        for (const char* step : {boxes_gone_v5, facts_schema})
            if (Status s = db_.exec(step); !s) return s;
        if (Status s = replay_facts(db_, progress); !s) return s;
    }
    if (*now < 6) {
        if (Status s = allow_sprints(db_); !s) return s;
        if (Status s = db_.exec(sprints_v6); !s) return s;
    }
    if (Status s = db_.exec("PRAGMA application_id=" + std::to_string(history_application_id) +
                            "; PRAGMA user_version=" + std::to_string(history_version));
        !s)
        return s;
    return t->commit();
}

}  // namespace numbrook
