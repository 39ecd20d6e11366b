/*
 * Opens the SQLite file that keeps played sessions, brings its schema up to date, and stores each
 * session together with the summaries derived from it. Opening runs from the kind of the file
 * through its header and version to the write setup; a reader leaves before anything is changed.
 * Recording needs that whole path, because the statements kept in the object are prepared at its
 * end and reused by every add. One transaction spans a session's facts, its rows and all its
 * summaries, so these agree with each other after each commit.
 */
#include "numbrook/records/history.hpp"

#include <sqlite3.h>

#include <cmath>
#include <cstring>

#include "numbrook/game/question.hpp"

namespace numbrook {

namespace {

// Marks the file as a Numbrook history (PRAGMA application_id): "NBRK".
constexpr std::int64_t application_id = 0x4E42524B;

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
    // The negated test also catches NaN, which fails every comparison, so both NaN and negative
    // times count as 0.
    if (!(seconds >= 0)) return 0;
    // The cap keeps llround within 64 bits, infinity included: 1e12 seconds are 1e14 hundredths.
    // Below it, 1.234 seconds become 123.
    if (seconds > 1e12) return static_cast<std::int64_t>(1e14);
    return std::llround(seconds * 100);
}

// SQLite stores its header numbers with the high byte first. The bytes 0x10 0x00 give 0x10 << 8 =
// 4096. The result holds 32 bits, so n is at most 4.
std::uint32_t big_endian(const unsigned char* p, int n) {
    std::uint32_t v = 0;
    for (int i = 0; i < n; ++i) v = (v << 8) | p[i];
    return v;
}

// Why the open file is not a whole SQLite database, read from its header and its size; ""
// when it looks whole (an empty file is a new database).
std::string header_problem(sql::Database& db) {
    // The header is read through the handle SQLite itself holds. When no such handle is to be had,
    // the answer is "", and the queries that follow must report what is wrong.
    sqlite3_file* file = nullptr;
    if (sqlite3_file_control(db.handle(), "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK ||
        file == nullptr || file->pMethods == nullptr)
        return "";
    sqlite3_int64 size = 0;
    // A size of 0 has to pass here, before the 100-byte test, or a database just created would be
    // called cut short.
    if (file->pMethods->xFileSize(file, &size) != SQLITE_OK || size == 0) return "";
    unsigned char h[100] = {};
    if (size < 100 || file->pMethods->xRead(file, h, 100, 0) != SQLITE_OK)
        return "is not a database or is cut short";
    // Sixteen bytes are compared though the text has fifteen letters: the signature includes the
    // NUL that ends the literal.
    if (std::memcmp(h, "SQLite format 3", 16) != 0) return "is not a database";
    // The field has two bytes, and the largest page size, 65536, does not fit in it; the format
    // writes 1 instead.
    std::int64_t page_size = big_endian(h + 16, 2);
    if (page_size == 1) page_size = 65536;
    // With 4096-byte pages and a count of 10 the file needs 40960 bytes, so one of 36864 is cut
    // short. A longer file is accepted. The product is taken in 64 bits, since page_size is an
    // int64.
    const std::uint32_t pages = big_endian(h + 28, 4);
    // The page count in the header holds when the change counter matches its stamp.
    if (big_endian(h + 24, 4) == big_endian(h + 92, 4) && size < page_size * pages)
        return "is cut short";
    return "";
}

}  // namespace

// A missing file is no problem here: a recording open creates it, and a reading open has dealt
// with it before asking.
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

// The kind is checked before SQLite gets the path, so that a folder, link or FIFO is refused by
// name and never opened.
std::unique_ptr<History> History::open(Files& files, HistoryAccess access,
                                       HistoryOpening& opening) {
    opening = {};
    const FileKind kind = files.kind(history_path);
    // A reader without a history gets nullptr with missing set and no problem text, so the caller
    // can tell "nothing recorded yet" from a failure.
    if (kind == FileKind::Missing && access == HistoryAccess::Read) {
        opening.missing = true;
        return nullptr;
    }
    if (std::string problem = history_kind_problem(kind); !problem.empty()) {
        opening.problem = problem;
        return nullptr;
    }
    return open_path(files.root() + "/" + history_path, access, opening);
}

// The result has to be read together with opening. A null pointer comes with either missing or
// problem; a history can also come back with a problem set, when a reader meets a newer version.
// Only a recording open that passes every step sets writable.
std::unique_ptr<History> History::open_path(const std::string& path, HistoryAccess access,
                                            HistoryOpening& opening) {
    opening = {};
    const bool record = access == HistoryAccess::Record;
    std::unique_ptr<History> h(new History());
    sql::Database& db = h->db_;
    const auto fail = [&](const std::string& what) {
        opening.problem = std::string("[Error] ") + history_path + " " + what;
        return nullptr;
    };
    if (sql::Outcome s = db.open(path, record ? sql::OpenMode::Create : sql::OpenMode::ReadOnly);
        !s.ok())
        return fail("could not be opened (" + s.message + ")");
    // Set before the first query, so that a lock held by another program is waited for during the
    // checks and the migration too.
    sqlite3_busy_timeout(db.handle(), busy_timeout_ms);
    // Runs ahead of the queries so that a damaged file gets a plain description instead of
    // SQLite's own error text.
    if (std::string p = header_problem(db); !p.empty()) return fail(p);
    std::int64_t version = 0, app = 0, objects = 0;
    sql::Outcome s = db.query_int("PRAGMA user_version", version);
    if (s.ok()) s = db.query_int("PRAGMA application_id", app);
    if (s.ok()) s = db.query_int("SELECT count(*) FROM sqlite_schema", objects);
    if (!s.ok()) return fail("could not be read (" + s.message + ")");
    // An unmarked file is accepted only while it holds no objects, as a new database does. Version
    // 0 with objects is refused even under the right application_id, because migrate would run the
    // CREATE TABLE statements of version 1 into a schema already in use.
    if ((app != application_id && (app != 0 || objects != 0)) || (version == 0 && objects != 0))
        return fail("is not a Numbrook history");
    // A reader still gets the newer history, with the problem text as a notice; a recorder gets
    // nothing, since its statements know only the current tables.
    if (version > history_version) {
        opening.problem = std::string("[Error] ") + history_path +
                          " comes from a newer Numbrook (history version " +
                          std::to_string(version) + "); it is never written";
        if (record) return nullptr;
        return h;
    }
    if (!record) {
        // A reader does not migrate, so a version too old to read is reported like a history that
        // does not exist yet.
        if (version < oldest_readable_version) {
            opening.missing = true;
            return nullptr;
        }
        return h;
    }
    std::string mode;
    {
        sql::Statement st;
        s = db.prepare("PRAGMA journal_mode=WAL", st);
        if (s.ok()) s = st.step();
        if (s.row()) mode = st.text(0);
    }
    if (s.ok() && mode != "wal") s = {SQLITE_ERROR, "the journal cannot be a write-ahead log"};
    // In WAL mode, FULL syncs the log at every commit, so a committed game is meant to outlast a
    // power cut; NORMAL could lose the latest ones.
    if (s.ok()) s = db.exec("PRAGMA synchronous=FULL");
    // Migration must come before prepare_writes: preparing a statement fails when a table or
    // column it names, such as rounds.thinking, does not exist yet.
    if (s.ok() && version < history_version) s = h->migrate(version);
    if (s.ok()) s = h->prepare_writes();
    if (!s.ok()) return fail("could not be prepared (" + s.message + ")");
    opening.writable = true;
    return h;
}

// Each step tests the version found inside the transaction, not the argument. A new file runs all
// four steps, a version 2 file only the last two. A new step belongs at the end, with
// history_version raised to match.
sql::Outcome History::migrate(std::int64_t from) {
    sql::Transaction t;
    if (sql::Outcome s = t.begin(db_); !s.ok()) return s;
    // Another program may have brought it up to date while this one waited.
    std::int64_t now = 0;
    if (sql::Outcome s = db_.query_int("PRAGMA user_version", now); !s.ok()) return s;
    if (now >= history_version) return t.commit();
    (void)from;
    if (now == 0) {
        if (sql::Outcome s = db_.exec(schema_v1); !s.ok()) return s;
    }
    if (now < 2) {
        if (sql::Outcome s = db_.exec(facts_schema); !s.ok()) return s;
        // On a file from version 0 or 1 this runs before the thinking column is added, so
        // rebuild_facts must not read that column.
        if (sql::Outcome s = rebuild_facts(db_); !s.ok()) return s;
    }
    if (now < 3) {
        if (sql::Outcome s = db_.exec(thinking_v3); !s.ok()) return s;
    }
    if (now < 4) {
        if (sql::Outcome s = db_.exec(coach_index_v4); !s.ok()) return s;
    }
    if (sql::Outcome s = db_.exec("PRAGMA application_id=" + std::to_string(application_id) +
                                  "; PRAGMA user_version=" + std::to_string(history_version));
        !s.ok())
        return s;
    return t.commit();
}

sql::Outcome History::prepare_writes() {
    // In the upserts a bare column means the stored value and excluded the new one, and every SET
    // expression sees the row as it was. So fastest_session can compare with the old
    // fastest_median even though that column is set beside it. A tie keeps the earlier session:
    // with 2.5 stored, another 2.5 changes nothing and 2.4 replaces it. A NULL median never beats
    // a stored one.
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
    for (const auto& [st, text] : statements)
        if (sql::Outcome s = db_.prepare(text, *st); !s.ok()) return s;
    return facts_.prepare(db_);
}

// Inserts the setup if it is new, then looks it up. The last inserted rowid would not do, because
// an insert that ends in DO NOTHING leaves it unchanged.
sql::Outcome History::setup_id(const HistorySetup& setup, std::int64_t& id) {
    for (sql::Statement* st : {&insert_setup_, &find_setup_})
        st->bind(1, setup.rounds)
            .bind(2, setup.range_lo)
            .bind(3, setup.range_hi)
            .bind(4, setup.operations)
            .bind(5, setup.mode);
    if (sql::Outcome s = insert_setup_.run(); !s.ok()) return s;
    sql::Outcome s = find_setup_.step();
    // The column is read before the reset, which ends the row.
    id = find_setup_.int64(0);
    find_setup_.reset();
    return s;
}

sql::Outcome History::add_facts(const HistorySession& s, std::int64_t day) {
    // The targets as the history stood before this session.
    targets_.forget();
    for (const HistoryRound& r : s.rounds) {
        // Facts are kept by operation and operands, so a question without a single operation adds
        // none.
        if (!r.operation) continue;
        // A target carried by the round wins; otherwise it is looked up by operation and digits,
        // starting from longest_target.
        double target = r.target.value_or(longest_target);
        if (!r.target)
            if (sql::Outcome st = targets_.read(*r.operation, r.digits, target); !st.ok())
                return st;
        const AnswerOutcome o = outcome_of(r.right, r.seconds, target);
        if (sql::Outcome st =
                facts_.add({*r.operation, r.operand1, r.operand2}, r.digits, o, s.played_at, day);
            !st.ok())
            return st;
    }
    return {};
}

// The order matters: facts first, while the session is not yet among the rows, then the setup,
// whose id the session stores, then the session, whose id the rounds and the summaries store. It
// must run inside a transaction, because an error returns at once with the earlier rows already
// written.
sql::Outcome History::add_rows(const HistorySession& s) {
    const std::int64_t day = local_day(s.played_at, s.utc_offset);
    if (sql::Outcome st = add_facts(s, day); !st.ok()) return st;
    std::optional<std::int64_t> setup;
    if (s.setup) {
        std::int64_t id = 0;
        if (sql::Outcome st = setup_id(*s.setup, id); !st.ok()) return st;
        setup = id;
    }
    const auto questions = static_cast<std::int64_t>(s.rounds.size());
    sql::Statement& in = insert_session_;
    in.bind(1, kind_name(s.kind)).bind(2, s.played_at).bind(3, s.utc_offset).bind(4, day);
    // Optional values are left unbound, which SQLite stores as NULL. This relies on run leaving no
    // binding behind from an earlier row.
    if (setup) in.bind(5, *setup);
    in.bind(6, questions).bind(7, s.right).bind(8, s.accuracy).bind(9, s.score);
    in.bind(10, s.total_time);
    if (s.median_time) in.bind(11, *s.median_time);
    in.bind(12, s.rank);
    // An empty source stays NULL rather than "": the UNIQUE column admits many NULLs but only one
    // empty string.
    if (!s.source.empty()) in.bind(13, s.source);
    if (sql::Outcome st = in.run(); !st.ok()) return st;
    // Read right after the insert, before add_day_ and add_best_ insert into other rowid tables
    // and change the value.
    const std::int64_t session = db_.last_insert_rowid();

    std::int64_t number = 0;
    for (const HistoryRound& r : s.rounds) {
        ++number;
        // The two tables differ for a question without an operation: rounds keeps NULL, while
        // round_times, whose key columns are NOT NULL, gets "".
        const std::string op = r.operation ? std::string(shown_sign(*r.operation)) : "";
        sql::Statement& ir = insert_round_;
        ir.bind(1, session).bind(2, number).bind(3, r.question);
        if (r.operation) ir.bind(4, op).bind(5, r.operand1).bind(6, r.operand2).bind(7, r.digits);
        ir.bind(8, r.typed);
        if (r.expected) ir.bind(9, *r.expected);
        ir.bind(10, std::int64_t{r.right}).bind(11, r.seconds);
        if (r.thinking) ir.bind(12, *r.thinking);
        if (sql::Outcome st = ir.run(); !st.ok()) return st;
        // Rounds with equal operation, digits and hundredths share one row: 2.347 seconds count
        // under 235, as do 2.351.
        add_time_.bind(1, op).bind(2, r.digits).bind(3, centis_of(r.seconds));
        add_time_.bind(4, std::int64_t{r.right});
        if (sql::Outcome st = add_time_.run(); !st.ok()) return st;
        // Every round goes in, and one trim after the loop restores the limit: ten stored rows and
        // a session of 20 make 30, of which the ten slowest stay.
        add_slow_.bind(1, session).bind(2, number).bind(3, r.seconds);
        if (sql::Outcome st = add_slow_.run(); !st.ok()) return st;
        if (!r.right) {
            add_miss_.bind(1, r.question);
            if (r.expected) add_miss_.bind(2, *r.expected);
            add_miss_.bind(3, session);
            if (sql::Outcome st = add_miss_.run(); !st.ok()) return st;
        }
    }
    if (sql::Outcome st = trim_slow_.run(); !st.ok()) return st;
    add_day_.bind(1, day).bind(2, questions).bind(3, s.right);
    if (sql::Outcome st = add_day_.run(); !st.ok()) return st;
    if (setup) {
        add_best_.bind(1, *setup);
        // Without a median the game still counts towards games and accuracy, and the fastest
        // median stays as it was.
        if (s.median_time) add_best_.bind(2, *s.median_time);
        add_best_.bind(3, s.accuracy).bind(4, session);
        if (sql::Outcome st = add_best_.run(); !st.ok()) return st;
    }
    return {};
}

// The first failure skips the steps after it, so commit is reached only when every row and summary
// was written, and the caller gets the outcome of the step that failed.
Status History::add(const HistorySession& s) {
    sql::Transaction t;
    sql::Outcome st = t.begin(db_);
    if (st.ok()) st = add_rows(s);
    if (st.ok()) st = t.commit();
    return st.status();
}

Result<bool> History::has_source(const std::string& digest) {
    find_source_.bind(1, digest);
    const sql::Outcome s = find_source_.step();
    // Reset before either return, since a statement left on its row would keep a read transaction
    // open. The outcome was taken first, so the error text is still at hand.
    find_source_.reset();
    if (!s.ok()) return fail(s.message);
    // No row is a normal answer, false; only a failed step is an error.
    return s.row();
}

Status History::record_game(const GameRecord& r, const GameResults& res, const LocalTime& when) {
    return add(history_session(r, res, when));
}

}  // namespace numbrook
