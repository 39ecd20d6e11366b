// The history's opening and closing: the checks of what stands in the file's place and of the
// file itself, the connection set up for recording or for reading, and the last copy of the
// log into the file. The schema is in history_schema.cpp, the writes in history_writes.cpp.
#include "numbrook/records/history.hpp"

#include <sqlite3.h>

#include <cstring>

#include "numbrook/records/history_log.hpp"

namespace numbrook {

namespace {

constexpr char sqlite_magic[] = "SQLite format 3";  // with its '\0', the first 16 bytes

std::uint32_t big_endian(std::string_view head, std::size_t at) {
    std::uint32_t v = 0;
    for (std::size_t i = at; i < at + 4; ++i) v = (v << 8) | static_cast<unsigned char>(head[i]);
    return v;
}

// Why the bytes at the start of the file show that it is no SQLite database; "" when they
// may be one (none at all: a new database). Only the file's first bytes: whether a database
// is whole is SQLite's to say, with its log replayed. SQLite itself takes a file of one byte
// for an empty one, which it would write over.
// The first bytes go to head.
std::string start_problem(Files& files, std::string& head) {
    Result<std::unique_ptr<InputStream>> in = files.open_read(history_path);
    if (!in) return "could not be read (" + in.reason() + ")";
    head.assign(100, '\0');
    std::size_t got = 0;
    while (got < head.size()) {
        const std::ptrdiff_t n = (*in)->read(head.data() + got, head.size() - got);
        if (n < 0) return "could not be read (" + (*in)->error() + ")";
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    head.resize(got);
    if (got == 0) return "";
    if (got < 100) return "is not a database or is cut short";
    if (std::memcmp(head.data(), sqlite_magic, sizeof sqlite_magic) != 0)
        return "is not a database";
    return "";
}

// Where no log stands beside the file (neither a write-ahead log nor a rollback journal), its
// header is the one SQLite reads. Some of its fields SQLite reads only when it needs them, or
// takes as they come: free pages are counted there together with the first page of their
// list (never one without the other), the schema's format is the one SQLite writes (4:
// indexes in both orders; 0 before the first table, while the schema's cookie is 0 too), and
// the incremental vacuum is off as the vacuum is. Each is checked against the header alone,
// so that a header read while another program changes the file is never found wanting.
bool header_agrees(std::string_view head) {
    if (head.size() < 100) return true;
    const std::uint32_t format = big_endian(head, 44);
    return (big_endian(head, 32) == 0) == (big_endian(head, 36) == 0) &&
           (format == 4 || (format == 0 && big_endian(head, 40) == 0)) && big_endian(head, 64) == 0;
}

// Whether a file stands at path (SQLITE_ACCESS_EXISTS), or may be written too
// (SQLITE_ACCESS_READWRITE), as SQLite sees it.
bool file_access(const std::string& path, int what) {
    sqlite3_vfs* vfs = sqlite3_vfs_find(nullptr);
    int yes = 0;
    return vfs != nullptr && vfs->xAccess(vfs, path.c_str(), what, &yes) == SQLITE_OK && yes != 0;
}

// What the file says it is, read in one snapshot with its log applied: another program that
// is making the file at the same moment shows all of its work or none.
struct Marks {
    std::int64_t version = 0, application = 0, objects = 0;
    // What SQLite's header says of the file's make-up, which Numbrook never changes: no
    // automatic vacuum, fewer free pages than pages, UTF-8 text.
    std::int64_t auto_vacuum = 0, free_pages = 0, pages = 0;
    std::string encoding;
};

Result<Marks> read_marks(sql::Database& db) {
    Result<sql::Statement> st = db.prepare(
        "SELECT (SELECT user_version FROM pragma_user_version), "
        "(SELECT application_id FROM pragma_application_id), "
        "(SELECT count(*) FROM sqlite_schema), "
        "(SELECT auto_vacuum FROM pragma_auto_vacuum), "
        "(SELECT freelist_count FROM pragma_freelist_count), "
        "(SELECT page_count FROM pragma_page_count), "
        "(SELECT encoding FROM pragma_encoding)");
    if (!st) return std::move(st).failure();
    const Result<bool> row = st->step();
    if (!row) return row.failure();
    if (!*row) return fail("no answer");
    return Marks{st->int64(0),
                 st->int64(1),
                 st->int64(2),
                 st->int64(3),
                 st->int64(4),
                 st->int64(5),
                 std::string(st->text(6))};
}

// Whether the header SQLite reads (its log applied) is one that Numbrook writes: a header
// damaged in a field SQLite only trips over later (a free-page count, the space kept free in
// each page, the vacuum mode) is refused at once rather than when a game is recorded.
bool made_up_well(sql::Database& db, const Marks& m) {
    int reserved = -1;
    if (sqlite3_file_control(db.handle(), "main", SQLITE_FCNTL_RESERVE_BYTES, &reserved) ==
            SQLITE_OK &&
        reserved != 0)
        return false;
    return m.auto_vacuum == 0 && (m.pages == 0 || m.free_pages < m.pages) && m.encoding == "UTF-8";
}

// The problem line's words for a step of the opening that failed.
std::string opening_problem(sql::Trouble t, const std::string& reason, const char* doing) {
    switch (t) {
        case sql::Trouble::NotADatabase:
            return "is not a database";
        case sql::Trouble::Damaged:
            return "is damaged or cut short";
        case sql::Trouble::Full:
        case sql::Trouble::ReadOnly:
            return "could not be written (" + reason + ")";
        case sql::Trouble::None:
        case sql::Trouble::Busy:
        case sql::Trouble::Interrupted:
        case sql::Trouble::CannotOpen:
        case sql::Trouble::Other:
            break;
    }
    return std::string("could not be ") + doing + " (" + reason + ")";
}

// Whether a connection opened for reading met a folder it may not write, or a full disk: it
// then reads the file without making SQLite's shared index beside it.
bool cannot_write(sql::Trouble t) {
    return t == sql::Trouble::ReadOnly || t == sql::Trouble::CannotOpen || t == sql::Trouble::Full;
}

// Turns the journal into a write-ahead log, waiting for another program that holds the file
// (SQLite refuses this step as busy without waiting when two programs take it at once).
Status use_write_ahead_log(sql::Database& db) {
    for (int attempt = 0;; ++attempt) {
        Result<sql::Statement> st = db.prepare("PRAGMA journal_mode=WAL");
        Result<bool> row = st ? st->step() : Result<bool>(st.failure());
        if (row && *row && st->text(0) == "wal") return {};
        if (row) return fail("the journal cannot be a write-ahead log");
        if (db.trouble() != sql::Trouble::Busy || !db.wait_again(attempt))
            return std::move(row).failure();
    }
}

// Whether the log beside the history file was written for another file (history_log.hpp).
// Anything that cannot be read here is left to SQLite.
bool log_of_another(Files& files, std::string_view head) {
    const std::string log_path = std::string(history_path) + "-wal";
    if (head.size() < 100 || files.kind(log_path) != FileKind::Regular) return false;
    Result<std::unique_ptr<InputStream>> main = files.open_read(history_path);
    Result<std::unique_ptr<InputStream>> log = files.open_read(log_path);
    if (!main || !log) return false;
    std::string page(65536, '\0');
    std::size_t got = 0;
    while (got < page.size()) {
        const std::ptrdiff_t n = (*main)->read(page.data() + got, page.size() - got);
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    page.resize(got);
    return log_owner(**log, page) == LogOwner::Another;
}

}  // namespace

// A missing file is no problem here: a recording open creates it, and a reading open has dealt
// with it before asking.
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

OpenedHistory History::open(Files& files, HistoryAccess access, UpgradeWatch* watch,
                            sql::BusyWait wait) {
    OpenedHistory opened;
    const FileKind kind = files.kind(history_path);
    if (kind == FileKind::Missing && access == HistoryAccess::Read) {
        opened.missing = true;
        return opened;
    }
    opened.problem = history_kind_problem(kind);
    if (!opened.problem.empty()) return opened;
    std::string head;
    if (kind == FileKind::Regular) {
        if (std::string p = start_problem(files, head); !p.empty()) {
            opened.problem = std::string("[Error] ") + history_path + " " + p;
            return opened;
        }
        if (log_of_another(files, head)) {
            opened.problem = std::string("[Error] ") + history_path +
                             "-wal is the log of another history file (move it away to use "
                             "the history)";
            return opened;
        }
    }
    std::unique_ptr<History> h(new History());
    h->db_.wait_when_busy(std::move(wait));
    return set_up(std::move(h), files.root() + "/" + history_path, access, watch, head);
}

OpenedHistory History::open_path(const std::string& path, HistoryAccess access, UpgradeWatch* watch,
                                 sql::BusyWait wait) {
    std::unique_ptr<History> h(new History());
    h->db_.wait_when_busy(std::move(wait));
    return set_up(std::move(h), path, access, watch, {});
}

OpenedHistory History::set_up(std::unique_ptr<History> h, const std::string& path,
                              HistoryAccess access, UpgradeWatch* watch, std::string_view head) {
    const bool record = access == HistoryAccess::Record;
    OpenedHistory opened;
    sql::Database& db = h->db_;
    const auto problem = [&opened, &db](const Failure& why, const char* doing) {
        if (why.kind == Failure::Kind::Interrupted) {
            opened.interrupted = true;
        } else {
            opened.problem = std::string("[Error] ") + history_path + " " +
                             opening_problem(db.trouble(), why.reason, doing);
        }
        return std::move(opened);
    };
    // Reading needs no write, yet a connection that may write removes the log and SQLite's
    // shared index when it closes, and completes a copy of the log that an earlier program
    // could not finish. Where the file or its folder cannot be written, the file is read as
    // it stands: with its log where one is there, alone (nothing can change it) where none is.
    const bool log = file_access(path + "-wal", SQLITE_ACCESS_EXISTS);
    const bool journal = file_access(path + "-journal", SQLITE_ACCESS_EXISTS);
    const bool may_write = record || file_access(path, SQLITE_ACCESS_READWRITE);
    Status s = may_write ? db.open(path, record ? sql::OpenMode::Create : sql::OpenMode::ReadWrite)
                         : fail("the file cannot be written");
    if (s && !record) s = db.exec("PRAGMA query_only=1");
    Result<Marks> marks = s ? read_marks(db) : Result<Marks>(s.failure());
    if (!record && !marks && (!may_write || cannot_write(db.trouble()))) {
        s = db.open(path, log ? sql::OpenMode::ReadOnly : sql::OpenMode::Immutable);
        marks = s ? read_marks(db) : Result<Marks>(s.failure());
    }
    if (!marks) return problem(marks.failure(), db.is_open() ? "read" : "opened");
    const Marks m = *marks;
    if (m.version < 0 ||
        (m.application != history_application_id && (m.application != 0 || m.objects != 0)) ||
        (m.version == 0 && m.objects != 0)) {
        opened.problem = std::string("[Error] ") + history_path + " is not a Numbrook history";
        return opened;
    }
    if (!made_up_well(db, m) || (!log && !journal && !header_agrees(head))) {
        opened.problem = std::string("[Error] ") + history_path + " is damaged";
        return opened;
    }
    if (m.version > history_version) {
        opened.problem = std::string("[Error] ") + history_path +
                         " comes from a newer Numbrook (history version " +
                         std::to_string(m.version) + "); it is never written";
        if (!record) opened.history = std::move(h);
        return opened;
    }
    if (!record) {
        if (m.version < oldest_readable_version)
            opened.missing = true;
        else
            opened.history = std::move(h);
        return opened;
    }
    // A file that cannot be written (its permissions, or a header of a later SQLite).
    if (db.read_only()) {
        opened.problem = std::string("[Error] ") + history_path + " cannot be written";
        return opened;
    }
    s = use_write_ahead_log(db);
    if (s) s = db.exec("PRAGMA synchronous=FULL");
    // Every transaction rewrites the first page, so that the log tells whose it is.
    db.before_each_commit("PRAGMA application_id=" + std::to_string(history_application_id));
    if (s && m.version < history_version) s = h->migrate(watch);
    if (s) s = h->prepare_writes();
    if (!s) return problem(s.failure(), "prepared");
    // What a program before this one could not copy into the file (its disk was full) is
    // copied now; where it still cannot be, the log keeps it and the history reads it there.
    (void)db.checkpoint(sql::Checkpoint::Passive);
    h->writable_ = true;
    opened.history = std::move(h);
    opened.writable = true;
    return opened;
}

History::~History() {
    db_.close();
}

Status History::close() {
    Status copied;
    if (writable_ && db_.is_open()) copied = db_.checkpoint(sql::Checkpoint::Passive);
    writable_ = false;
    // The last connection to close removes the log (SQLite copies it once more first).
    db_.close();
    return copied;
}

}  // namespace numbrook
