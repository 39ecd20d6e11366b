// A small RAII layer over SQLite: a connection, prepared statements and transactions. Every
// step that can fail returns a Result or a Status whose reason is SQLite's own message.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "numbrook/text/result.hpp"

struct sqlite3;
struct sqlite3_stmt;

namespace numbrook::sql {

// How a database file is opened. No mode follows a link in the file's place. Immutable reads
// the file alone, without locks and without its log: only for a file that nothing can change
// (in a folder that cannot be written) and that has no log beside it.
enum class OpenMode { ReadOnly, ReadWrite, Create, Immutable };

// How a connection waits while another one holds the database (a game recording, an import):
// it sleeps a little at a time with no limit, calls `waiting` once when one wait has lasted
// about half a second, and gives up when `interrupted` says so; the step then fails as
// Interrupted.
struct BusyWait {
    std::function<bool()> interrupted;  // true: stop waiting (Ctrl-C); none: never
    std::function<void()> waiting;      // once per wait longer than about half a second
};

// How much of the log a checkpoint copies into the database file.
enum class Checkpoint {
    Passive,   // what no reader still needs, without waiting for anyone
    Truncate,  // everything, and the log emptied; gives up at once when others hold it
};

class Statement;

// What made a step fail, as far as a caller decides on it.
enum class Trouble {
    None,          // no step failed yet
    Busy,          // another connection held the database and the wait ended
    Interrupted,   // the wait for another connection was given up (Ctrl-C)
    ReadOnly,      // the file, its log or its folder cannot be written
    CannotOpen,    // the file or its log could not be opened
    NotADatabase,  // the file is no SQLite database
    Damaged,       // the database is malformed or shorter than it says
    Full,          // a write failed: the disk is full, or a file reached its size limit
    Other,
};

// One connection to a database file, closed on destruction.
class Database {
  public:
    Database();
    ~Database();
    Database(Database&& other) noexcept;
    Database& operator=(Database&& other) noexcept;
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // Opens the file at path (Create makes it when missing); a link there is refused. Waits
    // for other connections as the busy wait set last says (none: it gives up at once).
    [[nodiscard]] Status open(const std::string& path, OpenMode mode);
    // Closes the connection, if open.
    void close();
    bool is_open() const { return db_ != nullptr; }
    // How this connection waits for others from now on, this one and the next opened.
    void wait_when_busy(BusyWait wait);
    // Waits once more, as the busy handler does, after a step that SQLite refused as busy
    // without waiting (a change of journal mode while another connection reads): true to try
    // the step again, false when the wait was given up. `attempt` counts from 0.
    bool wait_again(int attempt);
    // Copies the log into the database file; fails with SQLite's message (a full disk, a file
    // size limit) and leaves the log whole then.
    [[nodiscard]] Status checkpoint(Checkpoint mode);
    // Whether the connection may only read (the file or its folder cannot be written).
    bool read_only() const;
    // A statement run at the end of every write transaction, just before its COMMIT ("" for
    // none).
    void before_each_commit(std::string sql);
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
    // The statement before_each_commit set.
    const std::string& commit_stamp() const { return commit_stamp_; }

    // What made the last failed step of this connection (or its statements) fail, for the
    // decisions a caller takes on it.
    Trouble trouble() const;

    // What the connection and its statements share: the busy wait and the last failure, at
    // an address that stays when the connection is moved.
    struct State;

  private:
    State& state();
    sqlite3* db_ = nullptr;
    std::unique_ptr<State> state_;  // made at the first use; a moved-from connection has none
    std::string commit_stamp_;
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
    // Binds text that stays as it is until the statement is reset, without copying it (long
    // texts).
    Statement& bind_kept(int index, std::string_view text);
    // Binds bytes as a BLOB (no text encoding).
    Statement& bind_blob(int index, std::string_view bytes);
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
    // The bytes of a BLOB column (of any column, as SQLite gives them).
    std::string_view blob(int column) const;

  private:
    friend class Database;
    sqlite3_stmt* stmt_ = nullptr;
    sqlite3* db_ = nullptr;
    Database::State* state_ = nullptr;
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
    Transaction(Database& db, bool writes) : db_(&db), writes_(writes) {}
    static Result<Transaction> begin(Database& db, const char* sql, bool writes);
    // Rolls back, if still open.
    void end();

    Database* db_ = nullptr;  // nullptr once ended
    bool writes_ = false;
};

}  // namespace numbrook::sql
