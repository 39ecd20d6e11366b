#include "numbrook/records/sqlite.hpp"

#include <sqlite3.h>

#include <cerrno>
#include <chrono>
#include <utility>

namespace numbrook::sql {

struct Database::State {
    BusyWait wait;
    std::chrono::steady_clock::time_point since;  // when the wait under way began
    bool told = false;                            // `waiting` was called for it
    bool gave_up = false;                         // the last wait was interrupted
    bool no_wait = false;                         // a step that must not wait is under way
    bool waits = false;                           // wait_when_busy was called
    Trouble last = Trouble::None;
};

namespace {

using Clock = std::chrono::steady_clock;

// A wait this long is told about.
constexpr auto told_after = std::chrono::milliseconds(500);
// The sleeps between looks, in milliseconds, the last one repeated: short at first, and short
// enough all along for Ctrl-C to end the wait at once.
constexpr int sleeps_ms[] = {1, 2, 5, 10, 15, 20, 25};
constexpr int sleep_steps = sizeof sleeps_ms / sizeof sleeps_ms[0];

bool succeeded(int code) {
    return code == SQLITE_OK || code == SQLITE_ROW || code == SQLITE_DONE;
}

// Whether the system's error of a failed call was a full disk or a file at its size limit.
// SQLite reports some of these as a mere I/O error (extending its index, a file size limit).
bool system_full(sqlite3* db) {
#ifdef _WIN32
    (void)db;
    return false;  // SQLite reports a full disk on Windows as SQLITE_FULL itself
#else
    const int e = db != nullptr ? sqlite3_system_errno(db) : 0;
    return e == ENOSPC || e == EFBIG
#ifdef EDQUOT
           || e == EDQUOT
#endif
        ;
#endif
}

Trouble trouble_of(sqlite3* db, int code, const Database::State* state) {
    switch (code & 0xff) {
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            return state != nullptr && state->gave_up ? Trouble::Interrupted : Trouble::Busy;
        case SQLITE_READONLY:
            return Trouble::ReadOnly;
        case SQLITE_CANTOPEN:
        case SQLITE_PERM:
            return Trouble::CannotOpen;
        case SQLITE_NOTADB:
            return Trouble::NotADatabase;
        case SQLITE_CORRUPT:
            return Trouble::Damaged;
        case SQLITE_FULL:
            return Trouble::Full;
        case SQLITE_IOERR:
            // A write, an extension or a sync that failed: a full disk or a file size limit,
            // though the system's error may be gone by the time SQLite reports it.
            switch (code) {
                case SQLITE_IOERR_WRITE:
                case SQLITE_IOERR_SHMSIZE:
                case SQLITE_IOERR_TRUNCATE:
                case SQLITE_IOERR_FSYNC:
                    return Trouble::Full;
                default:
                    return system_full(db) ? Trouble::Full : Trouble::Other;
            }
        default:
            return Trouble::Other;
    }
}

// Why a call that gave code failed: the connection's message, else SQLite's text of the code;
// a full disk and an interrupted wait in words of their own. Notes the trouble in state.
Failure failure_of(sqlite3* db, int code, Database::State* state) {
    if (db != nullptr) code = sqlite3_extended_errcode(db);
    const Trouble t = trouble_of(db, code, state);
    if (state != nullptr) {
        state->last = t;
        state->gave_up = false;
    }
    if (t == Trouble::Interrupted)
        return fail_interrupted("the wait for the database was interrupted");
    if (t == Trouble::Full) {
#ifndef _WIN32
        if (db != nullptr && sqlite3_system_errno(db) == EFBIG)
            return fail("the file has reached the size limit");
#endif
        if ((code & 0xff) == SQLITE_FULL || system_full(db)) return fail("the disk is full");
    }
    std::string message = db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(code);
    if (message.empty()) message = sqlite3_errstr(code);
    return fail(std::move(message));
}

Status status_of(sqlite3* db, int code, Database::State* state) {
    if (succeeded(code)) return {};
    return failure_of(db, code, state);
}

// One look of the busy wait: false to give up.
bool wait_once(Database::State& s, int count) {
    if (s.no_wait) return false;
    const Clock::time_point now = Clock::now();
    if (count == 0) {
        s.since = now;
        s.told = false;
    }
    if (s.wait.interrupted && s.wait.interrupted()) {
        s.gave_up = true;
        return false;
    }
    if (!s.told && now - s.since >= told_after) {
        s.told = true;
        if (s.wait.waiting) s.wait.waiting();
    }
    sqlite3_sleep(sleeps_ms[count < sleep_steps ? count : sleep_steps - 1]);
    return true;
}

int on_busy(void* state, int count) {
    return wait_once(*static_cast<Database::State*>(state), count) ? 1 : 0;
}

// The URI that opens path without its log and without locks.
std::string immutable_uri(const std::string& path) {
    std::string uri = "file:";
    // A path with a drive letter (C:/...) is written as file:///C:/...
    if (path.empty() || (path[0] != '/' && path[0] != '\\')) uri += "///";
    static const char hex[] = "0123456789ABCDEF";
    for (const char raw : path) {
        const auto c = static_cast<unsigned char>(raw == '\\' ? '/' : raw);
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                           (c >= '0' && c <= '9') || c == '/' || c == '-' || c == '.' || c == '_' ||
                           c == '~' || c == ':';
        if (plain) {
            uri += static_cast<char>(c);
        } else {
            uri += '%';
            uri += hex[c >> 4];
            uri += hex[c & 15];
        }
    }
    return uri + "?immutable=1";
}

}  // namespace

Database::Database() = default;

Database::~Database() {
    close();
}

Database::Database(Database&& other) noexcept
    : db_(std::exchange(other.db_, nullptr)),
      state_(std::move(other.state_)),
      commit_stamp_(std::move(other.commit_stamp_)) {}

Database& Database::operator=(Database&& other) noexcept {
    if (this != &other) {
        close();
        db_ = std::exchange(other.db_, nullptr);
        state_ = std::move(other.state_);
        commit_stamp_ = std::move(other.commit_stamp_);
    }
    return *this;
}

Database::State& Database::state() {
    if (state_ == nullptr) state_ = std::make_unique<State>();
    return *state_;
}

Status Database::open(const std::string& path, OpenMode mode) {
    close();
    int flags = SQLITE_OPEN_NOFOLLOW | SQLITE_OPEN_NOMUTEX;
    std::string name = path;
    switch (mode) {
        case OpenMode::ReadOnly:
            flags |= SQLITE_OPEN_READONLY;
            break;
        case OpenMode::ReadWrite:
            flags |= SQLITE_OPEN_READWRITE;
            break;
        case OpenMode::Create:
            flags |= SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
            break;
        case OpenMode::Immutable:
            flags |= SQLITE_OPEN_READONLY | SQLITE_OPEN_URI;
            name = immutable_uri(path);
            break;
    }
    const int rc = sqlite3_open_v2(name.c_str(), &db_, flags, nullptr);
    if (rc != SQLITE_OK) {
        Failure why = failure_of(db_, rc, &state());
        close();
        return why;
    }
    sqlite3_extended_result_codes(db_, 1);
    if (state().waits) sqlite3_busy_handler(db_, on_busy, &state());
    return {};
}

void Database::close() {
    // The v2 close lets the connection linger until its last statement is finalised, so a
    // Statement may outlive its Database object.
    if (db_ != nullptr) sqlite3_close_v2(db_);
    db_ = nullptr;
}

void Database::wait_when_busy(BusyWait wait) {
    state().wait = std::move(wait);
    state().waits = true;
    if (db_ != nullptr) sqlite3_busy_handler(db_, on_busy, &state());
}

bool Database::wait_again(int attempt) {
    if (!state().waits) return false;
    if (wait_once(state(), attempt)) return true;
    state().gave_up = false;
    state().last = Trouble::Interrupted;
    return false;
}

Status Database::checkpoint(Checkpoint mode) {
    int log = 0, copied = 0;
    const bool truncate = mode == Checkpoint::Truncate;
    state().no_wait = true;
    const int rc = sqlite3_wal_checkpoint_v2(
        db_, nullptr, truncate ? SQLITE_CHECKPOINT_TRUNCATE : SQLITE_CHECKPOINT_PASSIVE, &log,
        &copied);
    state().no_wait = false;
    // Held by another connection: that one copies the log in its turn.
    if ((rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED) return {};
    return status_of(db_, rc, &state());
}

void Database::before_each_commit(std::string sql) {
    commit_stamp_ = std::move(sql);
}

bool Database::read_only() const {
    return db_ != nullptr && sqlite3_db_readonly(db_, "main") == 1;
}

Trouble Database::trouble() const {
    return state_ != nullptr ? state_->last : Trouble::None;
}

Status Database::exec(const std::string& sql) {
    return status_of(db_, sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr), &state());
}

Result<Statement> Database::prepare(std::string_view sql) {
    Statement st;
    const int rc =
        sqlite3_prepare_v2(db_, sql.data(), static_cast<int>(sql.size()), &st.stmt_, nullptr);
    st.db_ = db_;
    st.state_ = &state();
    if (rc != SQLITE_OK) return failure_of(db_, rc, &state());
    return st;
}

Result<std::int64_t> Database::query_int(const std::string& sql) {
    Result<Statement> st = prepare(sql);
    if (!st) return std::move(st).failure();
    const Result<bool> row = st->step();
    if (!row) return row.failure();
    return *row ? st->int64(0) : 0;
}

std::int64_t Database::last_insert_rowid() const {
    return sqlite3_last_insert_rowid(db_);
}

Statement::~Statement() {
    if (stmt_ != nullptr) sqlite3_finalize(stmt_);
}

Statement::Statement(Statement&& other) noexcept
    : stmt_(std::exchange(other.stmt_, nullptr)),
      db_(std::exchange(other.db_, nullptr)),
      state_(std::exchange(other.state_, nullptr)),
      bind_error_(std::exchange(other.bind_error_, 0)) {}

Statement& Statement::operator=(Statement&& other) noexcept {
    if (this != &other) {
        if (stmt_ != nullptr) sqlite3_finalize(stmt_);
        stmt_ = std::exchange(other.stmt_, nullptr);
        db_ = std::exchange(other.db_, nullptr);
        state_ = std::exchange(other.state_, nullptr);
        bind_error_ = std::exchange(other.bind_error_, 0);
    }
    return *this;
}

Statement& Statement::bind(int index, std::int64_t value) {
    const int rc = sqlite3_bind_int64(stmt_, index, value);
    // Only the first error is kept, so a later bind that works cannot hide it.
    if (rc != SQLITE_OK && bind_error_ == 0) bind_error_ = rc;
    return *this;
}

Statement& Statement::bind(int index, double value) {
    const int rc = sqlite3_bind_double(stmt_, index, value);
    if (rc != SQLITE_OK && bind_error_ == 0) bind_error_ = rc;
    return *this;
}

Statement& Statement::bind(int index, std::string_view text) {
    // SQLITE_TRANSIENT makes SQLite copy the text, so the caller's buffer may go away before the
    // step.
    const int rc =
        sqlite3_bind_text64(stmt_, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
    if (rc != SQLITE_OK && bind_error_ == 0) bind_error_ = rc;
    return *this;
}

Statement& Statement::bind_kept(int index, std::string_view text) {
    const int rc =
        sqlite3_bind_text64(stmt_, index, text.data(), text.size(), SQLITE_STATIC, SQLITE_UTF8);
    if (rc != SQLITE_OK && bind_error_ == 0) bind_error_ = rc;
    return *this;
}

Statement& Statement::bind_blob(int index, std::string_view bytes) {
    const int rc = sqlite3_bind_blob64(stmt_, index, bytes.data(), bytes.size(), SQLITE_TRANSIENT);
    if (rc != SQLITE_OK && bind_error_ == 0) bind_error_ = rc;
    return *this;
}

Statement& Statement::bind_null(int index) {
    const int rc = sqlite3_bind_null(stmt_, index);
    if (rc != SQLITE_OK && bind_error_ == 0) bind_error_ = rc;
    return *this;
}

Result<bool> Statement::step() {
    if (bind_error_ != 0) return fail(sqlite3_errstr(bind_error_));
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    return failure_of(db_, rc, state_);
}

Status Statement::run() {
    Result<bool> row = step();
    while (row && *row) row = step();
    reset();
    if (!row) return std::move(row).failure();
    return {};
}

void Statement::reset() {
    sqlite3_reset(stmt_);
    // sqlite3_reset alone keeps the bindings; cleared ones read as NULL until bound again.
    sqlite3_clear_bindings(stmt_);
    bind_error_ = 0;
}

bool Statement::is_null(int column) const {
    return sqlite3_column_type(stmt_, column) == SQLITE_NULL;
}

std::int64_t Statement::int64(int column) const {
    return sqlite3_column_int64(stmt_, column);
}

double Statement::real(int column) const {
    return sqlite3_column_double(stmt_, column);
}

std::string_view Statement::text(int column) const {
    // The text is fetched before its size, because fetching may convert the value to UTF-8 and
    // change its byte count. The view points into SQLite's memory and ends with the next step or
    // reset.
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
    if (p == nullptr) return {};
    return {p, static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column))};
}

std::string_view Statement::blob(int column) const {
    const void* p = sqlite3_column_blob(stmt_, column);
    if (p == nullptr) return {};
    return {static_cast<const char*>(p),
            static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column))};
}

Result<Transaction> Transaction::begin(Database& db, const char* sql, bool writes) {
    if (Status s = db.exec(sql); !s) return std::move(s).failure();
    return Transaction(db, writes);
}

Result<Transaction> Transaction::write(Database& db) {
    return begin(db, "BEGIN IMMEDIATE", true);
}

Result<Transaction> Transaction::read(Database& db) {
    return begin(db, "BEGIN DEFERRED", false);
}

Transaction::~Transaction() {
    end();
}

Transaction::Transaction(Transaction&& other) noexcept
    : db_(std::exchange(other.db_, nullptr)), writes_(other.writes_) {}

Transaction& Transaction::operator=(Transaction&& other) noexcept {
    if (this != &other) {
        end();
        db_ = std::exchange(other.db_, nullptr);
        writes_ = other.writes_;
    }
    return *this;
}

namespace {

// Rolls back. A write that failed for want of space leaves the log as long as it grew: the
// log is then emptied (what it holds of earlier commits copied into the file first), so that
// the other files of the program can still be written.
void roll_back(Database& db) {
    const bool full = db.trouble() == Trouble::Full;
    (void)db.exec("ROLLBACK");
    if (full) (void)db.checkpoint(Checkpoint::Truncate);
}

}  // namespace

void Transaction::end() {
    if (db_ != nullptr) roll_back(*std::exchange(db_, nullptr));
}

Status Transaction::commit() {
    Database* db = std::exchange(db_, nullptr);
    if (db == nullptr) return fail("cannot commit - no transaction is active");
    Status s;
    if (writes_ && !db->commit_stamp().empty()) s = db->exec(db->commit_stamp());
    if (s) s = db->exec("COMMIT");
    if (!s) roll_back(*db);
    return s;
}

}  // namespace numbrook::sql
