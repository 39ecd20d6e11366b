// The history's opening: the checks of what stands in the file's place and of the file itself,
// and the connection set up for recording. The schema is in history_schema.cpp, the writes in
// history_writes.cpp.
#include "numbrook/records/history.hpp"

#include <sqlite3.h>

#include <cstring>

namespace numbrook {

namespace {

// Waits this long for another game that is recording at the same moment.
constexpr int busy_timeout_ms = 10000;

std::uint32_t big_endian(const unsigned char* p, int n) {
    std::uint32_t v = 0;
    for (int i = 0; i < n; ++i) v = (v << 8) | p[i];
    return v;
}

// Why the open file is not a whole SQLite database, read from its header and its size; ""
// when it looks whole (an empty file is a new database).
std::string header_problem(sql::Database& db) {
    sqlite3_file* file = nullptr;
    if (sqlite3_file_control(db.handle(), "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK ||
        file == nullptr || file->pMethods == nullptr)
        return "";
    sqlite3_int64 size = 0;
    if (file->pMethods->xFileSize(file, &size) != SQLITE_OK || size == 0) return "";
    unsigned char h[100] = {};
    if (size < 100 || file->pMethods->xRead(file, h, 100, 0) != SQLITE_OK)
        return "is not a database or is cut short";
    if (std::memcmp(h, "SQLite format 3", 16) != 0) return "is not a database";
    std::int64_t page_size = big_endian(h + 16, 2);
    if (page_size == 1) page_size = 65536;
    const std::uint32_t pages = big_endian(h + 28, 4);
    // The page count in the header holds when the change counter matches its stamp.
    if (big_endian(h + 24, 4) == big_endian(h + 92, 4) && size < page_size * pages)
        return "is cut short";
    return "";
}

// Turns the journal into a write-ahead log.
Status use_write_ahead_log(sql::Database& db) {
    Result<sql::Statement> st = db.prepare("PRAGMA journal_mode=WAL");
    if (!st) return std::move(st).failure();
    const Result<bool> row = st->step();
    if (!row) return row.failure();
    if (!*row || st->text(0) != "wal") return fail("the journal cannot be a write-ahead log");
    return {};
}

}  // namespace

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

OpenedHistory History::open(Files& files, HistoryAccess access, const ReplayProgress& progress) {
    OpenedHistory opened;
    const FileKind kind = files.kind(history_path);
    if (kind == FileKind::Missing && access == HistoryAccess::Read) {
        opened.missing = true;
        return opened;
    }
    opened.problem = history_kind_problem(kind);
    if (!opened.problem.empty()) return opened;
    return open_path(files.root() + "/" + history_path, access, progress);
}

OpenedHistory History::open_path(const std::string& path, HistoryAccess access,
                                 const ReplayProgress& progress) {
    const bool record = access == HistoryAccess::Record;
    OpenedHistory opened;
    std::unique_ptr<History> h(new History());
    sql::Database& db = h->db_;
    const auto fail = [&opened](const std::string& what) {
        opened.problem = std::string("[Error] ") + history_path + " " + what;
        return std::move(opened);
    };
    if (Status s = db.open(path, record ? sql::OpenMode::Create : sql::OpenMode::ReadOnly); !s)
        return fail("could not be opened (" + s.reason() + ")");
    sqlite3_busy_timeout(db.handle(), busy_timeout_ms);
    if (std::string p = header_problem(db); !p.empty()) return fail(p);
    const Result<std::int64_t> version = db.query_int("PRAGMA user_version");
    if (!version) return fail("could not be read (" + version.reason() + ")");
    const Result<std::int64_t> app = db.query_int("PRAGMA application_id");
    if (!app) return fail("could not be read (" + app.reason() + ")");
    const Result<std::int64_t> objects = db.query_int("SELECT count(*) FROM sqlite_schema");
    if (!objects) return fail("could not be read (" + objects.reason() + ")");
    if ((*app != history_application_id && (*app != 0 || *objects != 0)) ||
        (*version == 0 && *objects != 0))
        return fail("is not a Numbrook history");
    if (*version > history_version) {
        opened.problem = std::string("[Error] ") + history_path +
                         " comes from a newer Numbrook (history version " +
                         std::to_string(*version) + "); it is never written";
        if (!record) opened.history = std::move(h);
        return opened;
    }
    if (!record) {
        if (*version < oldest_readable_version)
            opened.missing = true;
        else
            opened.history = std::move(h);
        return opened;
    }
    Status s = use_write_ahead_log(db);
    if (s) s = db.exec("PRAGMA synchronous=FULL");
    if (s && *version < history_version) s = h->migrate(progress);
    if (s) s = h->prepare_writes();
    if (!s) return fail("could not be prepared (" + s.reason() + ")");
    opened.history = std::move(h);
    opened.writable = true;
    return opened;
}

}  // namespace numbrook
