#include "numbrook/records/history.hpp"

#include <sqlite3.h>

#include <cmath>
#include <cstring>

#include "numbrook/game/question.hpp"

namespace numbrook {

namespace {

// Waits this long for another game that is recording at the same moment.
constexpr int busy_timeout_ms = 10000;

// The schema, version 1 (version 2 adds the coach's facts_schema, version 3 thinking_v3, version
// 4 coach_index_v4). Sessions
// are classic games or coach sessions; a round holds the operation and operands when its question
// has one operation. The tables after `rounds` are summaries kept up to date by every add, so that
// the report reads a few thousand rows however long the history is.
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

const char* kind_name(SessionKind k) {
    return k == SessionKind::Classic ? "classic" : "coach";
}

// The time in hundredths of a second, the unit of the time summary.
std::int64_t centis_of(double seconds) {
    if (!(seconds >= 0)) return 0;
    if (seconds > 1e12) return static_cast<std::int64_t>(1e14);
    return std::llround(seconds * 100);
}

std::uint32_t big_endian(const unsigned char* p, int n) {
    std::uint32_t v = 0;
    for (int i = 0; i < n; ++i) v = (v << 8) | p[i];
    return v;
}

// Why the open file is not a whole SQLite database, read from its header and its size; ""
// when it looks whole (an empty file is a new database).
std::string header_problem(sql::Database& db) {
    sqlite3_file* file = nullptr;
    if (sqlite3_file_control(db.handle(), "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK ||
        file == nullptr || file->pMethods == nullptr)
        return "";
    sqlite3_int64 size = 0;
    if (file->pMethods->xFileSize(file, &size) != SQLITE_OK || size == 0) return "";
    unsigned char h[100] = {};
    if (size < 100 || file->pMethods->xRead(file, h, 100, 0) != SQLITE_OK)
        return "is not a database or is cut short";
    if (std::memcmp(h, "SQLite format 3", 16) != 0) return "is not a database";
    std::int64_t page_size = big_endian(h + 16, 2);
    if (page_size == 1) page_size = 65536;
    const std::uint32_t pages = big_endian(h + 28, 4);
    // The page count in the header holds when the change counter matches its stamp.
    if (big_endian(h + 24, 4) == big_endian(h + 92, 4) && size < page_size * pages)
        return "is cut short";
    return "";
}

// Turns the journal into a write-ahead log.
Status use_write_ahead_log(sql::Database& db) {
    Result<sql::Statement> st = db.prepare("PRAGMA journal_mode=WAL");
    if (!st) return std::move(st).failure();
    const Result<bool> row = st->step();
    if (!row) return row.failure();
    if (!*row || st->text(0) != "wal") return fail("the journal cannot be a write-ahead log");
    return {};
}

}  // namespace

std::string history_kind_problem(FileKind kind) {
    std::string what;
    switch (kind) {
        case FileKind::Missing:
        case FileKind::Regular:
            return "";
        case FileKind::Folder:
            what = "is a folder, not a file";
            break;
        case FileKind::Link:
            what = "is a link; it is never followed";
            break;
        case FileKind::Fifo:
            what = "is a FIFO, not a regular file";
            break;
        case FileKind::Other:
            what = "is not a regular file";
            break;
    }
    return std::string("[Error] ") + history_path + " " + what;
}

OpenedHistory History::open(Files& files, HistoryAccess access) {
    OpenedHistory opened;
    const FileKind kind = files.kind(history_path);
    if (kind == FileKind::Missing && access == HistoryAccess::Read) {
        opened.missing = true;
        return opened;
    }
    opened.problem = history_kind_problem(kind);
    if (!opened.problem.empty()) return opened;
    return open_path(files.root() + "/" + history_path, access);
}

OpenedHistory History::open_path(const std::string& path, HistoryAccess access) {
    const bool record = access == HistoryAccess::Record;
    OpenedHistory opened;
    std::unique_ptr<History> h(new History());
    sql::Database& db = h->db_;
    const auto fail = [&opened](const std::string& what) {
        opened.problem = std::string("[Error] ") + history_path + " " + what;
        return std::move(opened);
    };
    if (Status s = db.open(path, record ? sql::OpenMode::Create : sql::OpenMode::ReadOnly); !s)
        return fail("could not be opened (" + s.reason() + ")");
    sqlite3_busy_timeout(db.handle(), busy_timeout_ms);
    if (std::string p = header_problem(db); !p.empty()) return fail(p);
    const Result<std::int64_t> version = db.query_int("PRAGMA user_version");
    if (!version) return fail("could not be read (" + version.reason() + ")");
    const Result<std::int64_t> app = db.query_int("PRAGMA application_id");
    if (!app) return fail("could not be read (" + app.reason() + ")");
    const Result<std::int64_t> objects = db.query_int("SELECT count(*) FROM sqlite_schema");
    if (!objects) return fail("could not be read (" + objects.reason() + ")");
    if ((*app != history_application_id && (*app != 0 || *objects != 0)) ||
        (*version == 0 && *objects != 0))
        return fail("is not a Numbrook history");
    if (*version > history_version) {
        opened.problem = std::string("[Error] ") + history_path +
                         " comes from a newer Numbrook (history version " +
                         std::to_string(*version) + "); it is never written";
        if (!record) opened.history = std::move(h);
        return opened;
    }
    if (!record) {
        if (*version < oldest_readable_version)
            opened.missing = true;
        else
            opened.history = std::move(h);
        return opened;
    }
    Status s = use_write_ahead_log(db);
    if (s) s = db.exec("PRAGMA synchronous=FULL");
    if (s && *version < history_version) s = h->migrate();
    if (s) s = h->prepare_writes();
    if (!s) return fail("could not be prepared (" + s.reason() + ")");
    opened.history = std::move(h);
    opened.writable = true;
    return opened;
}

Status History::migrate() {
    Result<sql::Transaction> t = sql::Transaction::write(db_);
    if (!t) return std::move(t).failure();
    // Another program may have brought it up to date while this one waited.
    const Result<std::int64_t> now = db_.query_int("PRAGMA user_version");
    if (!now) return now.failure();
    if (*now >= history_version) return t->commit();
    if (*now == 0) {
        if (Status s = db_.exec(schema_v1); !s) return s;
    }
    if (*now < 2) {
        if (Status s = db_.exec(facts_schema); !s) return s;
        if (Status s = rebuild_facts(db_); !s) return s;
    }
    if (*now < 3) {
        if (Status s = db_.exec(thinking_v3); !s) return s;
    }
    if (*now < 4) {
        if (Status s = db_.exec(coach_index_v4); !s) return s;
    }
    if (Status s = db_.exec("PRAGMA application_id=" + std::to_string(history_application_id) +
                            "; PRAGMA user_version=" + std::to_string(history_version));
        !s)
        return s;
    return t->commit();
}

Status History::prepare_writes() {
    const std::pair<sql::Statement*, const char*> statements[] = {
        {&insert_setup_,
         "INSERT INTO setups(rounds, range_lo, range_hi, operations, mode) VALUES(?,?,?,?,?) "
         "ON CONFLICT DO NOTHING"},
        {&find_setup_,
         "SELECT id FROM setups WHERE rounds=? AND range_lo=? AND range_hi=? AND operations=? "
         "AND mode=?"},
        {&insert_session_,
         "INSERT INTO sessions(kind, played_at, utc_offset, local_day, setup_id, questions, "
         "right, accuracy, score, total_time, median_time, rank, source) "
         "VALUES(?,?,?,?,?,?,?,?,?,?,?,?,?)"},
        {&insert_round_,
         "INSERT INTO rounds(session_id, number, question, operation, operand1, operand2, "
         "digits, typed, expected, right, seconds, thinking) VALUES(?,?,?,?,?,?,?,?,?,?,?,?)"},
        {&add_time_,
         "INSERT INTO round_times(operation, digits, centis, questions, right) "
         "VALUES(?,?,?,1,?) ON CONFLICT DO UPDATE SET questions=questions+1, "
         "right=right+excluded.right"},
        {&add_day_,
         "INSERT INTO days(day, games, questions, right) VALUES(?,1,?,?) ON CONFLICT DO UPDATE "
         "SET games=games+1, questions=questions+excluded.questions, "
         "right=right+excluded.right"},
        {&add_best_,
         "INSERT INTO bests(setup_id, games, fastest_median, fastest_session, best_accuracy, "
         "best_accuracy_session) VALUES(?1,1,?2,CASE WHEN ?2 IS NULL THEN NULL ELSE ?4 END,?3,?4) "
         "ON CONFLICT DO UPDATE SET games=games+1, "
         "fastest_median=CASE WHEN fastest_median IS NULL OR excluded.fastest_median < "
         "fastest_median THEN excluded.fastest_median ELSE fastest_median END, "
         "fastest_session=CASE WHEN fastest_median IS NULL OR excluded.fastest_median < "
         "fastest_median THEN excluded.fastest_session ELSE fastest_session END, "
         "best_accuracy=max(best_accuracy, excluded.best_accuracy), "
         "best_accuracy_session=CASE WHEN excluded.best_accuracy > best_accuracy THEN "
         "excluded.best_accuracy_session ELSE best_accuracy_session END"},
        {&add_slow_, "INSERT INTO slowest(session_id, number, seconds) VALUES(?,?,?)"},
        {&trim_slow_,
         "DELETE FROM slowest WHERE (session_id, number) NOT IN (SELECT session_id, number "
         "FROM slowest ORDER BY seconds DESC, session_id, number LIMIT 10)"},
        {&add_miss_,
         "INSERT INTO misses(question, expected, misses, last_session) VALUES(?,?,1,?) "
         "ON CONFLICT DO UPDATE SET misses=misses+1, expected=excluded.expected, "
         "last_session=excluded.last_session"},
        {&find_source_, "SELECT 1 FROM sessions WHERE source=?"},
    };
    for (const auto& [st, text] : statements) {
        Result<sql::Statement> prepared = db_.prepare(text);
        if (!prepared) return std::move(prepared).failure();
        *st = std::move(*prepared);
    }
    return facts_.prepare(db_);
}

Result<std::int64_t> History::setup_id(const HistorySetup& setup) {
    for (sql::Statement* st : {&insert_setup_, &find_setup_})
        st->bind(1, setup.rounds)
            .bind(2, setup.range_lo)
            .bind(3, setup.range_hi)
            .bind(4, setup.operations)
            .bind(5, setup.mode);
    if (Status s = insert_setup_.run(); !s) return std::move(s).failure();
    const Result<bool> row = find_setup_.step();
    const std::int64_t id = find_setup_.int64(0);
    find_setup_.reset();
    if (!row) return row.failure();
    return id;
}

Status History::add_facts(const HistorySession& s, std::int64_t day) {
    // The targets as the history stood before this session.
    targets_.forget();
    for (const HistoryRound& r : s.rounds) {
        if (!r.operation) continue;
        double target = r.target.value_or(longest_target);
        if (!r.target) {
            const Result<double> read = targets_.target(*r.operation, r.digits);
            if (!read) return read.failure();
            target = *read;
        }
        const AnswerOutcome o = outcome_of(r.right, r.seconds, target);
        if (Status st =
                facts_.add({*r.operation, r.operand1, r.operand2}, r.digits, o, s.played_at, day);
            !st)
            return st;
    }
    return {};
}

Status History::add_rows(const HistorySession& s) {
    const std::int64_t day = local_day(s.played_at, s.utc_offset);
    if (Status st = add_facts(s, day); !st) return st;
    std::optional<std::int64_t> setup;
    if (s.setup) {
        Result<std::int64_t> id = setup_id(*s.setup);
        if (!id) return std::move(id).failure();
        setup = *id;
    }
    const auto questions = static_cast<std::int64_t>(s.rounds.size());
    sql::Statement& in = insert_session_;
    in.bind(1, kind_name(s.kind)).bind(2, s.played_at).bind(3, s.utc_offset).bind(4, day);
    if (setup) in.bind(5, *setup);
    in.bind(6, questions).bind(7, s.right).bind(8, s.accuracy).bind(9, s.score);
    in.bind(10, s.total_time);
    if (s.median_time) in.bind(11, *s.median_time);
    in.bind(12, s.rank);
    if (!s.source.empty()) in.bind(13, s.source);
    if (Status st = in.run(); !st) return st;
    const std::int64_t session = db_.last_insert_rowid();

    std::int64_t number = 0;
    for (const HistoryRound& r : s.rounds) {
        ++number;
        const std::string op = r.operation ? std::string(shown_sign(*r.operation)) : "";
        sql::Statement& ir = insert_round_;
        ir.bind(1, session).bind(2, number).bind(3, r.question);
        if (r.operation) ir.bind(4, op).bind(5, r.operand1).bind(6, r.operand2).bind(7, r.digits);
        ir.bind(8, r.typed);
        if (r.expected) ir.bind(9, *r.expected);
        ir.bind(10, std::int64_t{r.right}).bind(11, r.seconds);
        if (r.thinking) ir.bind(12, *r.thinking);
        if (Status st = ir.run(); !st) return st;
        add_time_.bind(1, op).bind(2, r.digits).bind(3, centis_of(r.seconds));
        add_time_.bind(4, std::int64_t{r.right});
        if (Status st = add_time_.run(); !st) return st;
        add_slow_.bind(1, session).bind(2, number).bind(3, r.seconds);
        if (Status st = add_slow_.run(); !st) return st;
        if (!r.right) {
            add_miss_.bind(1, r.question);
            if (r.expected) add_miss_.bind(2, *r.expected);
            add_miss_.bind(3, session);
            if (Status st = add_miss_.run(); !st) return st;
        }
    }
    if (Status st = trim_slow_.run(); !st) return st;
    add_day_.bind(1, day).bind(2, questions).bind(3, s.right);
    if (Status st = add_day_.run(); !st) return st;
    if (setup) {
        add_best_.bind(1, *setup);
        if (s.median_time) add_best_.bind(2, *s.median_time);
        add_best_.bind(3, s.accuracy).bind(4, session);
        if (Status st = add_best_.run(); !st) return st;
    }
    return {};
}

Status History::add(const HistorySession& s) {
    Result<sql::Transaction> t = sql::Transaction::write(db_);
    if (!t) return std::move(t).failure();
    if (Status st = add_rows(s); !st) return st;
    return t->commit();
}

Result<bool> History::has_source(const std::string& digest) {
    find_source_.bind(1, digest);
    Result<bool> row = find_source_.step();
    find_source_.reset();
    return row;
}

Status History::record_game(const GameRecord& r, const GameResults& res, const LocalTime& when) {
    return add(history_session(r, res, when));
}

}  // namespace numbrook
