/*
 * Wraps SQLite handles in objects that release them on destruction and turns result codes into
 * Outcome values. A Database prepares Statements; a Statement is bound, stepped and read by
 * column, then reset before it is bound again. status_of takes the message from the connection, so
 * it has to run before another call there replaces it. A Transaction borrows a Database by
 * pointer, so that object must stay in place until the transaction ends.
 */
#include "numbrook/records/sqlite.hpp"

#include <sqlite3.h>

#include <utility>

namespace numbrook::sql {

namespace {

Outcome status_of(sqlite3* db, int code) {
    if (code == SQLITE_OK || code == SQLITE_ROW || code == SQLITE_DONE) return {code, {}};
    std::string message = db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(code);
    if (message.empty()) message = sqlite3_errstr(code);
    return {code, std::move(message)};
}

}  // namespace

bool Outcome::ok() const {
    return code == SQLITE_OK || code == SQLITE_ROW || code == SQLITE_DONE;
}

bool Outcome::row() const {
    return code == SQLITE_ROW;
}

numbrook::Status Outcome::status() const {
    if (ok()) return {};
    return fail(message);
}

Database::~Database() {
    close();
}

Database::Database(Database&& other) noexcept : db_(std::exchange(other.db_, nullptr)) {}

Database& Database::operator=(Database&& other) noexcept {
    if (this != &other) {
        close();
        db_ = std::exchange(other.db_, nullptr);
    }
    return *this;
}

Outcome Database::open(const std::string& path, OpenMode mode) {
    close();
    // NOMUTEX leaves out SQLite's lock on the connection, so two threads must not use it at the
    // same time.
    int flags = SQLITE_OPEN_NOFOLLOW | SQLITE_OPEN_NOMUTEX;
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
    }
    const int rc = sqlite3_open_v2(path.c_str(), &db_, flags, nullptr);
    if (rc != SQLITE_OK) {
        // SQLite usually hands back a handle even when opening fails: the message is read from it
        // first, then it is closed.
        Outcome s = status_of(db_, rc);
        close();
        return s;
    }
    sqlite3_extended_result_codes(db_, 1);
    return {};
}

void Database::close() {
    // The v2 close lets the connection linger until its last statement is finalised, so a
    // Statement may outlive its Database object.
    if (db_ != nullptr) sqlite3_close_v2(db_);
    db_ = nullptr;
}

Outcome Database::exec(const std::string& sql) {
    return status_of(db_, sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr));
}

Outcome Database::prepare(std::string_view sql, Statement& out) {
    // Finalises whatever out held, since its pointer is about to be overwritten.
    out = Statement();
    const int rc =
        sqlite3_prepare_v2(db_, sql.data(), static_cast<int>(sql.size()), &out.stmt_, nullptr);
    out.db_ = db_;
    return status_of(db_, rc);
}

Outcome Database::query_int(const std::string& sql, std::int64_t& out) {
    Statement st;
    if (Outcome s = prepare(sql, st); !s.ok()) return s;
    Outcome s = st.step();
    out = s.row() ? st.int64(0) : 0;
    return s;
}

std::int64_t Database::last_insert_rowid() const {
    return sqlite3_last_insert_rowid(db_);
}

Outcome Database::last_error(int code) const {
    return status_of(db_, code);
}

Statement::~Statement() {
    if (stmt_ != nullptr) sqlite3_finalize(stmt_);
}

Statement::Statement(Statement&& other) noexcept
    : stmt_(std::exchange(other.stmt_, nullptr)),
      db_(std::exchange(other.db_, nullptr)),
      bind_error_(std::exchange(other.bind_error_, 0)) {}

Statement& Statement::operator=(Statement&& other) noexcept {
    if (this != &other) {
        if (stmt_ != nullptr) sqlite3_finalize(stmt_);
        stmt_ = std::exchange(other.stmt_, nullptr);
        db_ = std::exchange(other.db_, nullptr);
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

Statement& Statement::bind_null(int index) {
    const int rc = sqlite3_bind_null(stmt_, index);
    if (rc != SQLITE_OK && bind_error_ == 0) bind_error_ = rc;
    return *this;
}

Outcome Statement::step() {
    // After a failed bind the statement is not run at all. The message comes from the code, as
    // later calls may have replaced the connection's own.
    if (bind_error_ != 0) return {bind_error_, sqlite3_errstr(bind_error_)};
    return status_of(db_, sqlite3_step(stmt_));
}

Outcome Statement::run() {
    Outcome s = step();
    while (s.row()) s = step();
    reset();
    return s;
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

Transaction::~Transaction() {
    if (db_ != nullptr) (void)db_->exec("ROLLBACK");
}

Outcome Transaction::begin(Database& db) {
    Outcome s = db.exec("BEGIN IMMEDIATE");
    // Stored only on success, so that a begin refused inside an open transaction does not roll
    // that one back.
    if (s.ok()) db_ = &db;
    return s;
}

Outcome Transaction::commit() {
    // Needs a begin that succeeded. Clearing db_ first keeps the destructor from rolling back a
    // second time.
    Database* db = std::exchange(db_, nullptr);
    Outcome s = db->exec("COMMIT");
    if (!s.ok()) (void)db->exec("ROLLBACK");
    return s;
}

}  // namespace numbrook::sql
