// The history of every game: one SQLite file, data/history.sqlite3, that each finished game
// adds to in one transaction, with the summaries that the progress report reads kept up to
// date in the same transaction. Its opening and the checks of the file are in history.cpp, the
// schema and its migrations in history_schema.cpp, the writes in history_writes.cpp.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "numbrook/records/coach_facts.hpp"
#include "numbrook/records/game_log.hpp"
#include "numbrook/records/history_migration.hpp"
#include "numbrook/records/history_session.hpp"
#include "numbrook/records/history_summaries.hpp"
#include "numbrook/records/sqlite.hpp"
#include "numbrook/seams/files.hpp"

namespace numbrook {

// The history file, relative to the program's folder.
inline constexpr const char* history_path = "data/history.sqlite3";
// The schema this program writes (PRAGMA user_version).
inline constexpr std::int64_t history_version = 7;
// The oldest schema the report can read (version 2 adds only the coach's facts, version 3 only
// the time to the first key of a round, version 5 the coach's facts as its memory model keeps
// them and each round's bar, version 6 the sprints, version 7 the summaries by day, which the
// report counts aside for an older file).
inline constexpr std::int64_t oldest_readable_version = 1;

// Marks the file as a Numbrook history (PRAGMA application_id): "NBRK".
inline constexpr std::int64_t history_application_id = 0x4E42524B;

// What the history is opened for: recording games (made when missing), or reading only.
enum class HistoryAccess { Record, Read };

struct OpenedHistory;

class History : public GameLog {
  public:
    // Opens the history file of the program's folder in files. Anything but a regular file
    // there (a folder, a FIFO, a link) is never opened; a file that is no SQLite database,
    // that SQLite finds damaged (with its log replayed), that is no Numbrook history or comes
    // from a newer program is never written (one from a newer program is still opened for
    // reading, with its problem line). Read opens a history in a folder that cannot be
    // written too, and leaves no file behind. Another Numbrook that holds the file is waited
    // for as `wait` says; an interrupted wait opens nothing and tells nothing.
    // An older history opened for recording is upgraded first, shown to `watch` when given
    // (history_migration.hpp); an upgrade stopped by Ctrl-C opens nothing, as an interrupted
    // wait.
    static OpenedHistory open(Files& files, HistoryAccess access, UpgradeWatch* watch = nullptr,
                              sql::BusyWait wait = {});
    // The same for a database file at an absolute path, without the checks of what stands in
    // its place (benchmarks).
    static OpenedHistory open_path(const std::string& path, HistoryAccess access,
                                   UpgradeWatch* watch = nullptr, sql::BusyWait wait = {});

    ~History() override;
    // Copies the log into the history file and closes it. A failure (a full disk, a file size
    // limit) leaves the log whole, the games in it kept, and the next opening completes the
    // copy. Nothing is done with the history afterwards.
    Status close();

    // Adds a session and updates the summaries, in one transaction; a failure (SQLite's
    // message) leaves nothing of it recorded.
    Status add(const HistorySession& s);
    // The same for a session whose rounds come from `rounds` (its own are not read).
    Status add(const HistorySession& s, const RoundSource& rounds);
    // Whether a session imported from a saved game of this digest is recorded; fails when the
    // history could not be read.
    Result<bool> has_source(const std::string& digest);
    // Whether a session of the same kind, played within a day of this one, has the same
    // rounds: question, answer typed and time as a saved game keeps it (rounded, 4
    // significant digits), in order. A game saved and then imported is there already.
    Result<bool> has_game(const HistorySession& s, const RoundSource& rounds);
    // add() of the game's session.
    Status record_game(const GameRecord& r, const GameResults& res, const LocalTime& when) override;
    // The connection, for the report's queries.
    sql::Database& database() { return db_; }

  private:
    History() = default;
    // The checks and the setting up of an open connection.
    // head: the file's first bytes, as read before it was opened (empty when unknown).
    static OpenedHistory set_up(std::unique_ptr<History> h, const std::string& path,
                                HistoryAccess access, UpgradeWatch* watch, std::string_view head);
    // Creates or brings the schema up to history_version (history_schema.cpp).
    Status migrate(UpgradeWatch* watch);
    // Prepares the statements of add().
    Status prepare_writes();
    // The id of the setup, inserted when new.
    Result<std::int64_t> setup_id(const HistorySetup& setup);
    Status add_rows(const HistorySession& s, const RoundSource& rounds);
    // The coach's facts of the session's Normal-mode rounds.
    Status add_facts(const HistorySession& s, const RoundSource& rounds, std::int64_t day);

    sql::Database db_;
    bool writable_ = false;
    sql::Statement insert_setup_, find_setup_, insert_session_, insert_round_, add_time_, add_day_,
        add_best_, add_slow_, trim_slow_, add_miss_, find_source_, insert_sprint_, find_games_,
        game_rounds_;
    FactRecorder facts_;
    DaySummaries summaries_;
};

// How an opening went: the history when it can be read, and what to tell the player.
struct [[nodiscard]] OpenedHistory {
    std::unique_ptr<History> history;  // nullptr when it cannot be read, or Read: is missing
    std::string problem;               // one "[Error] ..." line; "" when there is none
    bool missing = false;              // Read: no history file yet
    bool writable = false;             // games can be recorded
    bool interrupted = false;  // the player ended the wait for another Numbrook, or the upgrade
};

// The steps that bring a history of any version to history_version, in order.
std::vector<MigrationStep> history_steps();
// For a history older than version 7 read as it is: its summaries by day counted from its
// rounds into TEMP tables of the connection (the file is left as it is), where the report
// reads them as it reads a newer history's.
Status count_day_summaries_aside(sql::Database& db);

// "[Error] {path} ..." for the kind of what stands there, when it is no regular file or
// missing; "" otherwise.
std::string history_kind_problem(FileKind kind);

}  // namespace numbrook
