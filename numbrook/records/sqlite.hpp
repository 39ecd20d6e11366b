// A small RAII layer over SQLite: a connection, prepared statements and transactions. Every
// step that can fail returns a Result or a Status whose reason is SQLite's own message.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "numbrook/text/result.hpp"

struct sqlite3;
struct sqlite3_stmt;

namespace numbrook::sql {

// How a database file is opened. Neither mode follows a link in the file's place.
enum class OpenMode { ReadOnly, ReadWrite, Create };

class Statement;

// One connection to a database file, closed on destruction.
class Database {
  public:
    Database() = default;
    ~Database();
    Database(Database&& other) noexcept;
    Database& operator=(Database&& other) noexcept;
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // Opens the file at path (Create makes it when missing); a link there is refused.
    [[nodiscard]] Status open(const std::string& path, OpenMode mode);
    // Closes the connection, if open.
    void close();
    bool is_open() const { return db_ != nullptr; }
    // Runs one or more statements that return no rows.
    [[nodiscard]] Status exec(const std::string& sql);
    // Prepares one statement.
    [[nodiscard]] Result<Statement> prepare(std::string_view sql);
    // The single whole number a query such as "PRAGMA user_version" gives; 0 for none.
    [[nodiscard]] Result<std::int64_t> query_int(const std::string& sql);
    // The rowid of the last row inserted through this connection.
    std::int64_t last_insert_rowid() const;
    // The raw handle, for what this layer does not wrap.
    sqlite3* handle() const { return db_; }

  private:
    sqlite3* db_ = nullptr;
};

// A prepared statement, finalised on destruction. A failed bind is kept and reported by the
// next step, so that a run of binds needs one check.
class Statement {
  public:
    Statement() = default;
    ~Statement();
    Statement(Statement&& other) noexcept;
    Statement& operator=(Statement&& other) noexcept;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // Binds a parameter by its index, from 1.
    Statement& bind(int index, std::int64_t value);
    Statement& bind(int index, double value);
    Statement& bind(int index, std::string_view text);
    Statement& bind_null(int index);
    // Runs the statement to its next row: true when one is there, false when it is done.
    [[nodiscard]] Result<bool> step();
    // Steps until done, then reset(): for statements that return no rows.
    [[nodiscard]] Status run();
    // Makes the statement ready to run again and clears its bindings.
    void reset();

    // The columns of the current row, from 0.
    bool is_null(int column) const;
    std::int64_t int64(int column) const;
    double real(int column) const;
    std::string_view text(int column) const;

  private:
    friend class Database;
    sqlite3_stmt* stmt_ = nullptr;
    sqlite3* db_ = nullptr;
    int bind_error_ = 0;  // the first failed bind since the last reset
};

// A transaction on one connection, begun when made, committed at most once and rolled back on
// destruction unless committed. A moved-from transaction holds nothing.
class Transaction {
  public:
    // BEGIN IMMEDIATE: a transaction that writes, holding the write lock from the start
    // (waiting up to the busy timeout for it).
    [[nodiscard]] static Result<Transaction> write(Database& db);
    // BEGIN DEFERRED: a snapshot for reading, so that several queries see one state.
    [[nodiscard]] static Result<Transaction> read(Database& db);

    ~Transaction();
    Transaction(Transaction&& other) noexcept;
    Transaction& operator=(Transaction&& other) noexcept;
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    // COMMIT; when it fails the transaction is rolled back. Refused, as a failure, when the
    // transaction has already ended (committed, or moved from).
    [[nodiscard]] Status commit();

  private:
    explicit Transaction(Database& db) : db_(&db) {}
    static Result<Transaction> begin(Database& db, const char* sql);
    // Rolls back, if still open.
    void end();

    Database* db_ = nullptr;  // nullptr once ended
};

}  // namespace numbrook::sql
