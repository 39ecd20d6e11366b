// The cheap look at the history file before SQLite opens it: it refuses at once, with the line
// the opening would give, what is surely no history to use, and leaves everything else to
// SQLite (a header that the write-ahead log has yet to bring up to date above all).
#include "numbrook/records/history_header.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "numbrook/platform/disk_files.hpp"
#include "numbrook/records/history.hpp"
#include "support/doubles.hpp"
#include "support/history_fixture.hpp"

namespace numbrook::testing {
namespace {

namespace fs = std::filesystem;

// A header of SQLite's form with this application id and user_version.
std::string sqlite_header(std::uint32_t application, std::int32_t version) {
    std::string h(sqlite_header_size, '\0');
    h.replace(0, 16, std::string("SQLite format 3\0", 16));
    const auto put = [&h](std::size_t at, std::uint32_t v) {
        for (int i = 3; i >= 0; --i, v >>= 8)
            h[at + static_cast<std::size_t>(i)] = static_cast<char>(v & 0xff);
    };
    put(60, static_cast<std::uint32_t>(version));
    put(68, application);
    return h;
}

TEST(HistoryHeader, TheHeaderSettlesOnlyWhatNoLogCanChange) {
    using V = HistoryHeader::Verdict;
    const auto ours = static_cast<std::uint32_t>(history_application_id);
    const auto newer = static_cast<std::int32_t>(history_version + 1);
    struct Case {
        const char* name;
        std::string head;
        V verdict;
    };
    const Case cases[] = {
        {"empty: a new file", "", V::Unsettled},
        {"shorter than a header", "SQLite format 3", V::Unsettled},
        {"text", std::string(sqlite_header_size, 'x'), V::NotDatabase},
        {"unmarked: the log may hold the mark", sqlite_header(0, 0), V::Unsettled},
        {"unmarked with a version", sqlite_header(0, 9), V::Unsettled},
        {"ours", sqlite_header(ours, static_cast<std::int32_t>(history_version)), V::Unsettled},
        {"ours, older", sqlite_header(ours, 1), V::Unsettled},
        {"ours, newer", sqlite_header(ours, newer), V::Newer},
        {"another program's", sqlite_header(0x12345678, 0), V::Foreign},
        {"a negative version", sqlite_header(ours, -1), V::Unsettled},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const HistoryHeader h = read_history_header(c.head);
        EXPECT_EQ(h.verdict, c.verdict);
    }
    EXPECT_EQ(read_history_header(sqlite_header(ours, newer)).version, newer);
}

// The bytes of a file of the folder.
std::string file_bytes(const TempDir& dir, const std::string& rel) {
    return dir.read(rel);
}

TEST(HistoryHeader, TheLookRefusesWhatTheOpeningRefusesAndNothingItWouldOpen) {
    const std::string path = history_path;
    std::string whole, newer, in_log, in_log_wal, marked, unmarked;
    {
        TempDir made;
        made.write("data/.keep", "");
        DiskFiles files(made.path());
        OpenedHistory o = History::open(files, HistoryAccess::Record);
        ASSERT_NE(o.history, nullptr) << o.problem;
        for (const HistorySession& s : fixture_sessions()) ASSERT_TRUE(o.history->add(s).ok());
        // Copied while open: the newest pages, the header's mark among them, are in the log.
        in_log = file_bytes(made, path);
        in_log_wal = file_bytes(made, path + "-wal");
        ASSERT_TRUE(o.history->database().exec("PRAGMA wal_checkpoint(TRUNCATE)").ok());
        whole = file_bytes(made, path);
        ASSERT_TRUE(o.history->database().exec("PRAGMA user_version=9").ok());
        ASSERT_TRUE(o.history->database().exec("PRAGMA wal_checkpoint(TRUNCATE)").ok());
        newer = file_bytes(made, path);
        // Databases of other programs: one marked as its own, one not marked at all.
        for (const char* mark : {"PRAGMA application_id=305419896;", ""}) {
            sql::Database other;
            const std::string other_path = made.path() + "/other.db";
            fs::remove(other_path);
            ASSERT_TRUE(other.open(other_path, sql::OpenMode::Create).ok());
            ASSERT_TRUE(other.exec(std::string(mark) + "CREATE TABLE t(x)").ok());
            other.close();
            (*mark != '\0' ? marked : unmarked) = file_bytes(made, "other.db");
        }
    }
    ASSERT_FALSE(in_log_wal.empty());
    struct Case {
        const char* name;
        std::function<void(const TempDir&)> plant;
        bool at_once;  // refused by the look, with the opening's own line
    };
    const std::vector<Case> cases = {
        {"none", [](const TempDir&) {}, false},
        {"whole", [&](const TempDir& d) { d.write(path, whole); }, false},
        {"its newest header in the log",
         [&](const TempDir& d) {
             d.write(path, in_log);
             d.write(path + "-wal", in_log_wal);
         },
         false},
        {"folder", [&](const TempDir& d) { fs::create_directories(d.path() + "/" + path); }, true},
        {"FIFO",
         [&](const TempDir& d) { ASSERT_EQ(mkfifo((d.path() + "/" + path).c_str(), 0600), 0); },
         true},
        {"link",
         [&](const TempDir& d) {
             d.write("elsewhere.db", whole);
             fs::create_symlink(d.path() + "/elsewhere.db", d.path() + "/" + path);
         },
         true},
        {"text", [&](const TempDir& d) { d.write(path, std::string(5000, 'x')); }, true},
        {"newer", [&](const TempDir& d) { d.write(path, newer); }, true},
        {"another program's", [&](const TempDir& d) { d.write(path, marked); }, true},
        // Unmarked, it might be a history whose mark is still in the log: SQLite decides.
        {"another program's, unmarked", [&](const TempDir& d) { d.write(path, unmarked); }, false},
        {"short text", [&](const TempDir& d) { d.write(path, "hello"); }, false},
        {"truncated", [&](const TempDir& d) { d.write(path, whole.substr(0, whole.size() / 2)); },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        dir.write("data/.keep", "");
        c.plant(dir);
        DiskFiles files(dir.path());
        const HistoryLook look = look_at_history(files, true);
        EXPECT_EQ(look.missing, std::string(c.name) == "none");
        EXPECT_EQ(!look.problem.empty(), c.at_once) << look.problem;
        if (!c.at_once) continue;
        const OpenedHistory opened = History::open(files, HistoryAccess::Record);
        EXPECT_EQ(look.problem, opened.problem);
    }
    // Its newest header in the log: SQLite opens it whole, its games there.
    TempDir dir;
    dir.write(path, in_log);
    dir.write(path + "-wal", in_log_wal);
    DiskFiles files(dir.path());
    OpenedHistory o = History::open(files, HistoryAccess::Read);
    ASSERT_NE(o.history, nullptr) << o.problem;
    EXPECT_EQ(o.history->database().query_int("SELECT count(*) FROM sessions").value_or(-1),
              static_cast<std::int64_t>(fixture_sessions().size()));
}

TEST(HistoryHeader, ANewerHistoryIsRefusedForRecordingOnly) {
    TempDir dir;
    dir.write(history_path, sqlite_header(static_cast<std::uint32_t>(history_application_id),
                                          static_cast<std::int32_t>(history_version + 3)) +
                                std::string(4000, '\0'));
    DiskFiles files(dir.path());
    const HistoryLook record = look_at_history(files, true);
    EXPECT_TRUE(record.newer);
    EXPECT_EQ(record.problem, std::string("[Error] ") + history_path +
                                  " comes from a newer Numbrook (history version " +
                                  std::to_string(history_version + 3) + "); it is never written");
    const HistoryLook read = look_at_history(files, false);
    EXPECT_TRUE(read.newer);
    EXPECT_EQ(read.problem, "");
}

}  // namespace
}  // namespace numbrook::testing
