#include "numbrook/records/sqlite.hpp"

#include <sqlite3.h>

#include <utility>

namespace numbrook::sql {

namespace {

bool succeeded(int code) {
    return code == SQLITE_OK || code == SQLITE_ROW || code == SQLITE_DONE;
}

// Why a call that gave code failed: the connection's message, else SQLite's text of the code.
Failure failure_of(sqlite3* db, int code) {
    std::string message = db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(code);
    if (message.empty()) message = sqlite3_errstr(code);
    return fail(std::move(message));
}

Status status_of(sqlite3* db, int code) {
    if (succeeded(code)) return {};
    return failure_of(db, code);
}

}  // namespace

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

Status Database::open(const std::string& path, OpenMode mode) {
    close();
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
        Failure why = failure_of(db_, rc);
        close();
        return why;
    }
    sqlite3_extended_result_codes(db_, 1);
    return {};
}

void Database::close() {
    if (db_ != nullptr) sqlite3_close_v2(db_);
    db_ = nullptr;
}

Status Database::exec(const std::string& sql) {
    return status_of(db_, sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr));
}

Result<Statement> Database::prepare(std::string_view sql) {
    Statement st;
    const int rc =
        sqlite3_prepare_v2(db_, sql.data(), static_cast<int>(sql.size()), &st.stmt_, nullptr);
    st.db_ = db_;
    if (rc != SQLITE_OK) return failure_of(db_, rc);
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
    if (rc != SQLITE_OK && bind_error_ == 0) bind_error_ = rc;
    return *this;
}

Statement& Statement::bind(int index, double value) {
    const int rc = sqlite3_bind_double(stmt_, index, value);
    if (rc != SQLITE_OK && bind_error_ == 0) bind_error_ = rc;
    return *this;
}

Statement& Statement::bind(int index, std::string_view text) {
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

Result<bool> Statement::step() {
    if (bind_error_ != 0) return fail(sqlite3_errstr(bind_error_));
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    return failure_of(db_, rc);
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
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
    if (p == nullptr) return {};
    return {p, static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column))};
}

Result<Transaction> Transaction::begin(Database& db, const char* sql) {
    if (Status s = db.exec(sql); !s) return std::move(s).failure();
    return Transaction(db);
}

Result<Transaction> Transaction::write(Database& db) {
    return begin(db, "BEGIN IMMEDIATE");
}

Result<Transaction> Transaction::read(Database& db) {
    return begin(db, "BEGIN DEFERRED");
}

Transaction::~Transaction() {
    end();
}

Transaction::Transaction(Transaction&& other) noexcept : db_(std::exchange(other.db_, nullptr)) {}

Transaction& Transaction::operator=(Transaction&& other) noexcept {
    if (this != &other) {
        end();
        db_ = std::exchange(other.db_, nullptr);
    }
    return *this;
}

void Transaction::end() {
    if (db_ != nullptr) (void)std::exchange(db_, nullptr)->exec("ROLLBACK");
}

Status Transaction::commit() {
    Database* db = std::exchange(db_, nullptr);
    if (db == nullptr) return fail("cannot commit - no transaction is active");
    Status s = db->exec("COMMIT");
    if (!s) (void)db->exec("ROLLBACK");
    return s;
}

}  // namespace numbrook::sql
