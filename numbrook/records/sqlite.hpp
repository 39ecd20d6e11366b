// A small RAII layer over SQLite: a connection, prepared statements and transactions, with
// errors as values that carry SQLite's own message.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "numbrook/text/result.hpp"

struct sqlite3;
struct sqlite3_stmt;

namespace numbrook::sql {

// The outcome of a call: SQLite's result code and, when it failed, its message.
struct Outcome {
    int code = 0;         // SQLITE_OK, SQLITE_ROW or SQLITE_DONE when all went well
    std::string message;  // SQLite's message when it failed

    // True unless the call failed.
    bool ok() const;
    // True when a step produced a row.
    bool row() const;
    // The same as a Status: ok, or failed with SQLite's message.
    Status status() const;
};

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
    Outcome open(const std::string& path, OpenMode mode);
    // Closes the connection, if open.
    void close();
    bool is_open() const { return db_ != nullptr; }
    // Runs one or more statements that return no rows.
    Outcome exec(const std::string& sql);
    // Prepares one statement into out.
    Outcome prepare(std::string_view sql, Statement& out);
    // The single whole number a query such as "PRAGMA user_version" gives; 0 for none.
    Outcome query_int(const std::string& sql, std::int64_t& out);
    // The rowid of the last row inserted through this connection.
    std::int64_t last_insert_rowid() const;
    // The status of the last call that failed on this connection, with its message.
    Outcome last_error(int code) const;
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
    // Runs the statement to its next row: row() when one is there, else done or an error.
    Outcome step();
    // Steps until done: for statements that return no rows.
    Outcome run();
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

// A transaction, rolled back on destruction unless committed.
class Transaction {
  public:
    Transaction() = default;
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    // BEGIN IMMEDIATE: takes the write lock at once (waiting up to the busy timeout).
    Outcome begin(Database& db);
    // COMMIT; when it fails the transaction is rolled back.
    Outcome commit();

  private:
    Database* db_ = nullptr;
};

}  // namespace numbrook::sql
