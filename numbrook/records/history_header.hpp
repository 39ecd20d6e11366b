// A cheap look at the history file before SQLite opens it: what stands at its path and what
// the first 100 bytes (SQLite's database header) say, enough to refuse at once a file that is
// surely no history to use. Anything the header cannot settle is left to SQLite: in WAL mode
// the newest header may still wait in data/history.sqlite3-wal.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "numbrook/seams/files.hpp"

namespace numbrook {

// The bytes of SQLite's database header.
inline constexpr std::size_t sqlite_header_size = 100;

// What the header of a history file tells.
struct HistoryHeader {
    enum class Verdict {
        Unsettled,    // nothing surely wrong: SQLite decides when it opens the file
        NotDatabase,  // a whole header that is not SQLite's
        Foreign,      // a database marked as another program's
        Newer,        // a Numbrook history of a later schema than this program writes
    };
    Verdict verdict = Verdict::Unsettled;
    std::int64_t version = 0;  // the schema version (user_version) the header holds
};

// Reads a header from the first bytes of a file (all of them when it is shorter than the
// header); a file shorter than the header is left unsettled.
HistoryHeader read_history_header(std::string_view head);

// What the look at the history file found.
struct HistoryLook {
    bool missing = false;  // no file there yet
    std::string problem;   // "[Error] data/history.sqlite3 ..." when it is surely not to use
    bool newer = false;    // a history of a later schema (readable, never written)
};

// Looks at data/history.sqlite3 in files: a folder, FIFO, link or device there is a problem, so
// is a header that is surely not a Numbrook history's; a newer history is a problem only when
// it is to be written (record). A file that cannot be read here is left to SQLite.
HistoryLook look_at_history(Files& files, bool record);

}  // namespace numbrook
