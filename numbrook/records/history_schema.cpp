// The history's schema and its upgrades: the numbered steps that bring a file of any version to
// history_version (history_migration.hpp runs them), run when a file is opened for recording.
#include <string>
#include <utility>

#include "numbrook/records/coach_facts.hpp"
#include "numbrook/records/history.hpp"
#include "numbrook/records/history_summaries.hpp"

namespace numbrook {

namespace {

// The schema, version 1. Sessions are classic games, coach sessions or (from version 6)
// sprints; a round holds the operation and operands when its question has one operation. The
// tables after `rounds` are summaries of the whole history kept up to date by every add;
// version 7 adds the summaries by day that the report reads.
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

// Version 4: the coach sessions by day, for the report's count of them.
constexpr const char* coach_index_v4 =
    "CREATE INDEX IF NOT EXISTS coach_sessions_by_day ON sessions(local_day) WHERE kind = 'coach';";

// Version 5: the bar a coach round was held to (NULL for rounds of games), and the coach's facts
// as its memory model keeps them in place of version 2's boxes, which go; the facts are then
// replayed from every answer (coach_facts.hpp).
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

// Version 7: sessions keep the median of their right answers and whether they count for
// records.
constexpr std::pair<const char*, const char*> sessions_v7[] = {
    {"right_median", "ALTER TABLE sessions ADD COLUMN right_median REAL"},
    {"counts", "ALTER TABLE sessions ADD COLUMN counts INTEGER NOT NULL DEFAULT 0"},
};

// The summaries by day, dropped before they are counted from the start (a file brought back
// to an older version by hand may have them).
constexpr const char* day_summaries_gone_v7 =
    "DROP TABLE IF EXISTS day_sessions; DROP TABLE IF EXISTS time_bins; "
    "DROP TABLE IF EXISTS day_bests; DROP TABLE IF EXISTS day_slowest; "
    "DROP TABLE IF EXISTS day_missed;";

// Facts and missed questions of operands beyond what a player drills are not kept.
constexpr const char* drill_only_v7 =
    "DELETE FROM facts WHERE digits > 6; "
    "DELETE FROM misses WHERE question GLOB '*[0-9][0-9][0-9][0-9][0-9][0-9][0-9]*';";
static_assert(drill_digits == 6, "drill_only_v7 spells the limit out");

// Rounds of a batch: about this many, in whole sessions.
constexpr std::int64_t rounds_per_batch = 250000;

// Version 6: the sprints (the CHECK on the sessions' kind loosened, their table and index), in
// one transaction.
class SprintsStep : public BatchedStep {
  public:
    Status start(sql::Database& db) override {
        if (Status s = allow_sprints(db); !s) return s;
        return db.exec(sprints_v6);
    }
    Result<std::int64_t> total(sql::Database&) override { return std::int64_t{0}; }
    Result<Batch> next(sql::Database&, const StepPlace& place, std::int64_t done, bool) override {
        return Batch{place, done, true};
    }
};

// Version 5: the table of facts as the coach's memory model keeps it, replayed from every answer
// (coach_facts.hpp) in batches.
class CoachFactsStep : public BatchedStep {
  public:
    Status start(sql::Database& db) override {
        // A file brought back to an older version by hand may have the column already.
        const Result<std::int64_t> has_bar =
            db.query_int("SELECT count(*) FROM pragma_table_info('rounds') WHERE name = 'bar'");
        if (!has_bar) return has_bar.failure();
        if (*has_bar == 0)
            if (Status s = db.exec(bar_v5); !s) return s;
        for (const char* step : {boxes_gone_v5, facts_schema})
            if (Status s = db.exec(step); !s) return s;
        return replay_->start(db);
    }
    Result<std::int64_t> total(sql::Database& db) override { return replay_->total(db); }
    Result<Batch> next(sql::Database& db, const StepPlace& place, std::int64_t done,
                       bool follows) override {
        return replay_->next(db, place, done, follows);
    }
    Status finish(sql::Database& db) override { return replay_->finish(db); }

  private:
    std::unique_ptr<BatchedStep> replay_ = facts_replay();
};

// Version 7: the summaries by day, counted from every session of the history in the order
// recorded, as History::add counts each new one. Aside: into TEMP tables of the connection,
// leaving the file as it is.
class DaySummariesBuild : public BatchedStep {
  public:
    explicit DaySummariesBuild(bool aside = false) : aside_(aside) {}

    Status start(sql::Database& db) override {
        if (aside_) {
            std::string temporary = day_summaries_schema;
            for (std::size_t at = 0;
                 (at = temporary.find("CREATE TABLE ", at)) != std::string::npos; at += 5)
                temporary.replace(at, 13, "CREATE TEMP TABLE ");
            return db.exec(temporary);
        }
        for (const auto& [column, add] : sessions_v7) {
            // A file brought back to an older version by hand may have the column already.
            const Result<std::int64_t> has = db.query_int(
                std::string("SELECT count(*) FROM pragma_table_info('sessions') WHERE name = '") +
                column + "'");
            if (!has) return has.failure();
            if (*has == 0)
                if (Status s = db.exec(add); !s) return s;
        }
        if (Status s = db.exec(day_summaries_gone_v7); !s) return s;
        return db.exec(day_summaries_schema);
    }

    Result<std::int64_t> total(sql::Database& db) override {
        return db.query_int("SELECT coalesce(sum(questions), 0) FROM days");
    }

    Result<Batch> next(sql::Database& db, const StepPlace& place, std::int64_t done,
                       bool) override {
        if (Status s = prepare(db); !s) return std::move(s).failure();
        // The place is the id of the last session counted (ids start at 1).
        sessions_.bind(1, place.first);
        Batch b{place, done, false};
        std::int64_t rounds = 0, seen = 0;
        Result<bool> row = sessions_.step();
        for (; row && *row && rounds < rounds_per_batch; row = sessions_.step()) {
            Result<std::int64_t> n = count_session();
            if (!n) {
                sessions_.reset();
                return std::move(n).failure();
            }
            rounds += *n;
            ++seen;
            b.place = {sessions_.int64(0), 0};
        }
        sessions_.reset();
        if (!row) return row.failure();
        if (Status s = summaries_.flush(); !s) return std::move(s).failure();
        b.done = done + rounds;
        b.last = seen == 0;
        return b;
    }

    Status finish(sql::Database& db) override {
        if (aside_) return {};
        return db.exec(drill_only_v7);
    }

  private:
    Status prepare(sql::Database& db) {
        if (db_ == &db) return {};
        const std::pair<sql::Statement*, const char*> statements[] = {
            {&sessions_,
             "SELECT id, kind, local_day, setup_id, questions, right, accuracy FROM sessions "
             "WHERE id > ? ORDER BY id"},
            {&rounds_,
             "SELECT number, coalesce(operation, ''), coalesce(digits, 0), right, seconds, "
             "question, expected, typed FROM rounds WHERE session_id = ? ORDER BY number"},
            {&mark_, aside_ ? "SELECT ?, ?, ?"
                            : "UPDATE sessions SET right_median = ?, counts = ? WHERE id = ?"},
        };
        for (const auto& [st, text] : statements) {
            Result<sql::Statement> prepared = db.prepare(text);
            if (!prepared) return std::move(prepared).failure();
            *st = std::move(*prepared);
        }
        if (Status s = summaries_.prepare(db); !s) return s;
        db_ = &db;
        return {};
    }

    // Counts the session at the sessions' row.
    Result<std::int64_t> count_session() {
        HistorySession s;
        const std::int64_t id = sessions_.int64(0);
        s.kind = session_kind_of(sessions_.text(1)).value_or(SessionKind::Classic);
        s.right = sessions_.int64(5);
        s.accuracy = sessions_.real(6);
        std::vector<std::string> signs;
        std::vector<std::int64_t> numbers;
        rounds_.bind(1, id);
        Result<bool> row = rounds_.step();
        for (; row && *row; row = rounds_.step()) {
            HistoryRound r;
            r.digits = rounds_.int64(2);
            r.right = rounds_.int64(3) != 0;
            r.seconds = rounds_.real(4);
            r.question = std::string(rounds_.text(5));
            if (!rounds_.is_null(6)) r.expected = std::string(rounds_.text(6));
            r.typed = std::string(rounds_.text(7));
            signs.emplace_back(rounds_.text(1));
            s.rounds.push_back(std::move(r));
            numbers.push_back(rounds_.int64(0));
        }
        rounds_.reset();
        if (!row) return row.failure();
        SummarySession sum;
        sum.id = id;
        sum.kind = s.kind;
        sum.day = sessions_.int64(2);
        if (!sessions_.is_null(3)) sum.setup_id = sessions_.int64(3);
        sum.questions = sessions_.int64(4);
        sum.right = s.right;
        sum.accuracy = s.accuracy;
        sum.counts = counts_for_records(s);
        sum.right_median = right_median(s);
        summaries_.add(sum);
        for (std::size_t i = 0; i < s.rounds.size(); ++i) {
            const HistoryRound& r = s.rounds[i];
            summaries_.add_round(
                sum, {numbers[i], signs[i], r.digits, r.right, r.seconds, r.question,
                      r.expected ? std::optional<std::string_view>(*r.expected) : std::nullopt});
        }
        if (aside_) return static_cast<std::int64_t>(s.rounds.size());
        if (sum.right_median) mark_.bind(1, *sum.right_median);
        mark_.bind(2, std::int64_t{sum.counts}).bind(3, id);
        if (Status st = mark_.run(); !st) return std::move(st).failure();
        return static_cast<std::int64_t>(s.rounds.size());
    }

    bool aside_;
    sql::Database* db_ = nullptr;
    sql::Statement sessions_, rounds_, mark_;
    DaySummaries summaries_;
};

}  // namespace

std::vector<MigrationStep> history_steps() {
    return {
        {1, "the tables", schema_v1, {}},
        // Version 2 made the coach's five boxes, which version 5 replaces: nothing to make now.
        {2, "the coach's boxes", "", {}},
        {3, "the time to the first key", thinking_v3, {}},
        {4, "the coach sessions by day", coach_index_v4, {}},
        {5, "the coach's facts", {}, [] { return std::make_unique<CoachFactsStep>(); }},
        {6, "the sprints", {}, [] { return std::make_unique<SprintsStep>(); }},
        {7, "the summaries by day", {}, [] { return std::make_unique<DaySummariesBuild>(); }},
    };
}

Status count_day_summaries_aside(sql::Database& db) {
    // A connection that reads may write nothing (query_only), its own TEMP tables included:
    // it may write them for this while.
    const Result<std::int64_t> query_only = db.query_int("PRAGMA query_only");
    if (!query_only) return query_only.failure();
    if (*query_only != 0)
        if (Status s = db.exec("PRAGMA query_only=0"); !s) return s;
    const auto build_aside = [&db]() -> Status {
        DaySummariesBuild build(true);
        if (Status s = build.start(db); !s) return s;
        StepPlace place;
        for (;;) {
            Result<Batch> b = build.next(db, place, 0, true);
            if (!b) return std::move(b).failure();
            if (b->last) return {};
            place = b->place;
        }
    };
    Status built = build_aside();
    if (*query_only != 0)
        if (Status s = db.exec("PRAGMA query_only=1"); !s && built) built = std::move(s);
    return built;
}

Status History::migrate(UpgradeWatch* watch) {
    return run_migration(db_, history_steps(), history_application_id, watch);
}

}  // namespace numbrook
