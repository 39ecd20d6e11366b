// Whether the write-ahead log beside the history file was written for it. SQLite replays into
// a database any log whose own checksums hold and whose pages have the database's size,
// whatever file the log was written for: the salts and checksums only tie each frame to its
// log's header. A log left by a crash beside a history file that was then replaced (a copy of
// another history, an older copy of the same one) would be replayed into it, its pages mixed
// with the file's. The history rewrites the database's first page in every transaction, so
// that each transaction in its log carries that page: the log belongs to the file when the
// file's first page is one of the log's, or comes just before the first of them (the file's
// change counter one lower).
#pragma once

#include <string_view>

#include "numbrook/seams/files.hpp"

namespace numbrook {

enum class LogOwner {
    ThisFile,  // the log continues the file, or holds nothing SQLite would replay
    Unknown,   // nothing to judge by (no first page among its transactions)
    Another,   // the log was written for another file
};

// Reads the log in full (its frames as SQLite checks them) against the database file's first
// page (at least the first page's bytes of the file; fewer when the file is shorter).
LogOwner log_owner(InputStream& log, std::string_view first_page);

}  // namespace numbrook
