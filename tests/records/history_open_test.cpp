// The history's opening and closing against real files: a copy of the log into the file that
// stopped part-way is finished at the next opening, a write that fails for want of space gives
// the space back, a header damaged in any one bit is refused or harmless, the log of another
// history file is never replayed, reading leaves no file behind (in a folder that cannot be
// written too), a commit is synced before it returns, and a wait for another connection is
// told and ends when the player interrupts it.
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <thread>

#include "numbrook/platform/disk_files.hpp"
#include "numbrook/records/history.hpp"
#include "numbrook/records/history_report.hpp"
#include "support/doubles.hpp"
#include "support/file_size_limit.hpp"
#include "support/history_fixture.hpp"
#include "support/sqlite_step_vfs.hpp"

namespace numbrook::testing {
namespace {

namespace fs = std::filesystem;

const std::string log_path = std::string(history_path) + "-wal";
const std::string index_path = std::string(history_path) + "-shm";

// A session of n rounds, each a question of its own (so that every round adds rows to the
// summaries of questions and facts), played `game` days after the fixture's first.
HistorySession many_rounds(int n, int game) {
    HistorySession s = fixture_sessions()[0];
    s.played_at += std::int64_t{game} * 86400;
    s.rounds.clear();
    for (int i = 0; i < n; ++i) {
        const std::string a = std::to_string(1000 + game * 1000 + i), b = std::to_string(7 + i);
        s.rounds.push_back(fixture_round((a + " + " + b + " = ?? ").c_str(), "1",
                                         std::to_string(std::stoll(a) + std::stoll(b)).c_str(),
                                         1.0 + i % 50));
    }
    s.right = 0;
    return s;
}

std::int64_t query_number(History& h, const std::string& sql) {
    const Result<std::int64_t> n = h.database().query_int(sql);
    EXPECT_TRUE(n) << sql << ": " << outcome(n);
    return n.value_or(-1);
}

bool integrity_holds(History& h) {
    Result<sql::Statement> st = h.database().prepare("PRAGMA integrity_check");
    return st && st->step().value_or(false) && st->text(0) == "ok";
}

// The names and contents of the files in the folder's data/.
std::map<std::string, std::string> data_files(const TempDir& dir) {
    std::map<std::string, std::string> out;
    for (const auto& e : fs::directory_iterator(dir.path() + "/data"))
        out[e.path().filename().string()] = dir.read("data/" + e.path().filename().string());
    return out;
}

// A folder whose history holds the fixture's games, closed.
void make_fixture_history(const TempDir& dir) {
    dir.write("data/.keep", "");
    DiskFiles files(dir.path());
    OpenedHistory o = History::open(files, HistoryAccess::Record);
    ASSERT_NE(o.history, nullptr) << o.problem;
    for (const HistorySession& s : fixture_sessions()) ASSERT_EQ(outcome(o.history->add(s)), "ok");
    ASSERT_EQ(outcome(o.history->close()), "ok");
}

// The log of a fourth game recorded in the folder's history, as a crash leaves it (and
// SQLite's index of it in *index when asked for); the history is closed afterwards.
std::string log_of_a_fourth_game(const TempDir& dir, std::string* index = nullptr) {
    DiskFiles files(dir.path());
    OpenedHistory o = History::open(files, HistoryAccess::Record);
    EXPECT_NE(o.history, nullptr) << o.problem;
    if (o.history == nullptr) return "";
    EXPECT_EQ(outcome(o.history->add(many_rounds(10, 4))), "ok");
    const std::string log = dir.read(log_path);
    if (index != nullptr) *index = dir.read(index_path);
    EXPECT_EQ(outcome(o.history->close()), "ok");
    return log;
}

// The page count the file's own header gives, times its page size.
std::uint64_t size_in_header(const std::string& bytes) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    std::uint64_t page = (std::uint64_t{byte(16)} << 8) | byte(17);
    if (page == 1) page = 65536;
    const std::uint64_t pages = (std::uint64_t{byte(28)} << 24) | (std::uint64_t{byte(29)} << 16) |
                                (std::uint64_t{byte(30)} << 8) | byte(31);
    return page * pages;
}

// The close of a game that the file could not grow to hold (a file size limit just above its
// size) leaves the file shorter than its header says, its pages in the log: the next opening,
// for recording or for reading, finds every game, and finishes the copy.
TEST(HistoryOpening, ACopyOfTheLogCutShortIsFinishedAtTheNextOpening) {
    TempDir dir;
    dir.write("data/.keep", "");
    DiskFiles files(dir.path());
    {
        OpenedHistory o = History::open(files, HistoryAccess::Record);
        ASSERT_NE(o.history, nullptr) << o.problem;
        for (int g = 0; g < 12; ++g) ASSERT_EQ(outcome(o.history->add(many_rounds(120, g))), "ok");
        ASSERT_EQ(outcome(o.history->close()), "ok");
    }
    const std::uintmax_t size = fs::file_size(dir.path() + "/" + history_path);
    {
        OpenedHistory o = History::open(files, HistoryAccess::Record);
        ASSERT_NE(o.history, nullptr) << o.problem;
        FileSizeLimit limit(size + 16 * 1024);
        ASSERT_TRUE(limit.ok());
        ASSERT_EQ(outcome(o.history->add(many_rounds(300, 20))), "ok");
        EXPECT_EQ(outcome(o.history->close()), "failed: the file has reached the size limit");
        o.history.reset();  // the program ends with the limit in force
    }
    const std::string cut = dir.read(history_path);
    ASSERT_LT(cut.size(), size_in_header(cut));  // the first page copied, not all the rest
    ASSERT_TRUE(dir.exists(log_path));
    const std::map<std::string, std::string> left = data_files(dir);
    for (const HistoryAccess access : {HistoryAccess::Record, HistoryAccess::Read}) {
        SCOPED_TRACE(access == HistoryAccess::Record ? "recording" : "reading");
        for (const auto& [name, bytes] : left) dir.write("data/" + name, bytes);
        OpenedHistory o = History::open(files, access);
        ASSERT_NE(o.history, nullptr) << o.problem;
        EXPECT_EQ(o.problem, "");
        EXPECT_EQ(query_number(*o.history, "SELECT count(*) FROM sessions"), 13);
        EXPECT_TRUE(integrity_holds(*o.history));
        if (access == HistoryAccess::Record) {
            EXPECT_EQ(outcome(o.history->add(fixture_sessions()[0])), "ok");
        }
        EXPECT_EQ(outcome(o.history->close()), "ok");
        o.history.reset();
        const std::string whole = dir.read(history_path);
        EXPECT_EQ(whole.size(), size_in_header(whole));
        EXPECT_FALSE(dir.exists(log_path));
        EXPECT_FALSE(dir.exists(index_path));
    }
}

// A game refused for want of space leaves the log as short as before it, so that the space is
// there again for the other files; the history records the next game.
TEST(HistoryOpening, AWriteRefusedForWantOfSpaceGivesTheSpaceBack) {
    TempDir dir;
    make_fixture_history(dir);
    DiskFiles files(dir.path());
    OpenedHistory o = History::open(files, HistoryAccess::Record);
    ASSERT_NE(o.history, nullptr) << o.problem;
    const std::uintmax_t size = fs::file_size(dir.path() + "/" + history_path);
    std::string failed;
    {
        FileSizeLimit limit(size + 32 * 1024);
        ASSERT_TRUE(limit.ok());
        failed = outcome(o.history->add(many_rounds(2000, 1)));
    }
    EXPECT_NE(failed, "ok");
    EXPECT_EQ(fs::file_size(dir.path() + "/" + log_path), 0u);
    EXPECT_EQ(outcome(o.history->add(fixture_sessions()[1])), "ok");
    EXPECT_EQ(query_number(*o.history, "SELECT count(*) FROM sessions"), 4);
}

// Each bit of SQLite's header flipped in turn, in a history without a log: the opening
// refuses the file, which is left as it was, or the file works in full (a game recorded, the
// report read, SQLite's own check of every page passed).
TEST(HistoryOpening, AnyOneBitOfTheHeaderFlippedIsRefusedOrHarmless) {
    TempDir made;
    make_fixture_history(made);
    const std::string whole = made.read(history_path);
    int refused = 0;
    for (int byte = 0; byte < 100; ++byte)
        for (int bit = 0; bit < 8; ++bit) {
            SCOPED_TRACE("byte " + std::to_string(byte) + ", bit " + std::to_string(bit));
            std::string bytes = whole;
            bytes[byte] = static_cast<char>(bytes[byte] ^ (1 << bit));
            TempDir dir;
            dir.write(history_path, bytes);
            DiskFiles files(dir.path());
            OpenedHistory o = History::open(files, HistoryAccess::Record);
            if (o.history == nullptr) {
                ++refused;
                EXPECT_NE(o.problem, "");
                EXPECT_EQ(dir.read(history_path), bytes);
                continue;
            }
            EXPECT_EQ(outcome(o.history->add(fixture_sessions()[0])), "ok");
            const Result<ProgressReport> rep =
                progress_report(o.history.get(), std::nullopt, day_number(2026, 3, 5));
            ASSERT_TRUE(rep) << outcome(rep);
            EXPECT_EQ(rep->games, 4);
            EXPECT_TRUE(integrity_holds(*o.history));
            EXPECT_EQ(outcome(o.history->close()), "ok");
        }
    EXPECT_GT(refused, 100);  // the magic, the page size, the marks, ...
}

// The log of one history file beside another (left by a crash, the file then replaced) is
// never replayed into it: the opening refuses, for recording and for reading, and leaves both
// as they are. The file the log continues opens with the log's game.
TEST(HistoryOpening, TheLogOfAnotherHistoryFileIsNeverReplayed) {
    TempDir a;
    a.write("data/.keep", "");
    DiskFiles a_files(a.path());
    std::string two_games, three_games, log;
    {
        OpenedHistory o = History::open(a_files, HistoryAccess::Record);
        ASSERT_NE(o.history, nullptr) << o.problem;
        for (int i = 0; i < 2; ++i) ASSERT_EQ(outcome(o.history->add(fixture_sessions()[i])), "ok");
        ASSERT_EQ(outcome(o.history->close()), "ok");
        two_games = a.read(history_path);
        o = History::open(a_files, HistoryAccess::Record);
        ASSERT_EQ(outcome(o.history->add(fixture_sessions()[2])), "ok");
        ASSERT_EQ(outcome(o.history->close()), "ok");
        three_games = a.read(history_path);
        // A fourth game in the log, as a crash leaves it.
        o = History::open(a_files, HistoryAccess::Record);
        ASSERT_EQ(outcome(o.history->add(many_rounds(20, 4))), "ok");
        log = a.read(log_path);
        ASSERT_EQ(outcome(o.history->close()), "ok");
    }
    std::string other;
    {
        TempDir b;
        b.write("data/.keep", "");
        DiskFiles b_files(b.path());
        OpenedHistory o = History::open(b_files, HistoryAccess::Record);
        for (int g = 0; g < 3; ++g) ASSERT_EQ(outcome(o.history->add(many_rounds(5, g))), "ok");
        ASSERT_EQ(outcome(o.history->close()), "ok");
        other = b.read(history_path);
    }
    struct Case {
        const char* what;
        const std::string& file;
        bool belongs;
    };
    const Case cases[] = {{"another history", other, false},
                          {"an older copy of the same history", two_games, false},
                          {"the file the log continues", three_games, true}};
    const std::string refusal = "[Error] " + log_path +
                                " is the log of another history file (move it away to use the "
                                "history)";
    for (const Case& c : cases)
        for (const HistoryAccess access : {HistoryAccess::Record, HistoryAccess::Read}) {
            SCOPED_TRACE(std::string(c.what) +
                         (access == HistoryAccess::Record ? ", recording" : ", reading"));
            TempDir dir;
            dir.write(history_path, c.file);
            dir.write(log_path, log);
            DiskFiles files(dir.path());
            OpenedHistory o = History::open(files, access);
            if (!c.belongs) {
                EXPECT_EQ(o.history, nullptr);
                EXPECT_EQ(o.problem, refusal);
                EXPECT_EQ(dir.read(history_path), c.file);
                EXPECT_EQ(dir.read(log_path), log);
                continue;
            }
            ASSERT_NE(o.history, nullptr) << o.problem;
            EXPECT_EQ(o.problem, "");
            EXPECT_EQ(query_number(*o.history, "SELECT count(*) FROM sessions"), 4);
        }
}

// Reading the history (numbrook stats) leaves the folder with the history file alone: SQLite's
// log and index are removed when the reading ends, a log left by a crash copied in first.
TEST(HistoryOpening, ReadingLeavesNoFileBehind) {
    TempDir made;
    make_fixture_history(made);
    const std::string closed = made.read(history_path);
    const std::string log = log_of_a_fourth_game(made);
    for (const bool crashed : {false, true}) {
        SCOPED_TRACE(crashed ? "a log left by a crash" : "a history closed");
        TempDir dir;
        dir.write(history_path, closed);
        if (crashed) dir.write(log_path, log);
        DiskFiles files(dir.path());
        OpenedHistory o = History::open(files, HistoryAccess::Read);
        ASSERT_NE(o.history, nullptr) << o.problem;
        const Result<ProgressReport> rep =
            progress_report(o.history.get(), std::nullopt, day_number(2026, 3, 5));
        ASSERT_TRUE(rep) << outcome(rep);
        EXPECT_EQ(rep->games, crashed ? 4 : 3);
        EXPECT_EQ(outcome(o.history->close()), "ok");
        o.history.reset();
        const std::map<std::string, std::string> now = data_files(dir);
        ASSERT_EQ(now.size(), 1u) << now.rbegin()->first;
        EXPECT_EQ(now.begin()->first, "history.sqlite3");
    }
}

// Runs look in a child process that may not write the folder's data/ (made read-only; as root,
// the child becomes another user, whom the mode binds). The child's exit status: look's, or 2
// when it could not become another user.
int as_one_who_cannot_write(const TempDir& dir, const std::function<int()>& look) {
    const std::string data = dir.path() + "/data";
    chmod(dir.path().c_str(), 0755);
    chmod(data.c_str(), 0555);
    for (const auto& e : fs::directory_iterator(data)) chmod(e.path().c_str(), 0444);
    const pid_t pid = fork();
    if (pid == 0) {
        if (geteuid() == 0) {
            const uid_t nobody = 65534;
            if (setgroups(0, nullptr) != 0 || setgid(nobody) != 0 || setuid(nobody) != 0) _exit(2);
        }
        _exit(look());
    }
    int status = 0;
    waitpid(pid, &status, 0);
    chmod(data.c_str(), 0755);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A history in a folder that cannot be written is read (the report sees every game, those of a
// log left beside it too) and nothing is written there; a log without the index SQLite needs
// to read it there is one "[Error]" line.
TEST(HistoryOpening, AHistoryInAFolderThatCannotBeWrittenIsRead) {
    TempDir made;
    make_fixture_history(made);
    const std::string closed = made.read(history_path);
    std::string index;
    const std::string log = log_of_a_fourth_game(made, &index);
    struct Case {
        const char* what;
        bool with_log, with_index;
        std::int64_t games;  // -1: refused
    };
    const Case cases[] = {{"a history closed", false, false, 3},
                          {"with its log and index", true, true, 4},
                          {"with its log alone", true, false, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        dir.write(history_path, closed);
        if (c.with_log) dir.write(log_path, log);
        if (c.with_index) dir.write(index_path, index);
        const std::map<std::string, std::string> before = data_files(dir);
        const int status = as_one_who_cannot_write(dir, [&] {
            DiskFiles files(dir.path());
            OpenedHistory o = History::open(files, HistoryAccess::Read);
            if (c.games < 0) return o.history == nullptr && !o.problem.empty() ? 0 : 3;
            if (o.history == nullptr || !o.problem.empty()) return 4;
            const Result<ProgressReport> rep =
                progress_report(o.history.get(), std::nullopt, day_number(2026, 3, 5));
            if (!rep || rep->games != c.games) return 5;
            return o.history->close().ok() ? 0 : 6;
        });
        if (status == 2) GTEST_SKIP() << "running as root and cannot become another user";
        EXPECT_EQ(status, 0);
        EXPECT_EQ(data_files(dir), before);
    }
}

// The order of the steps SQLite takes on disk: a game's commit ends with the log synced before
// it returns (a game shown as recorded survives a power cut), and the close copies the log into
// the file, syncs the file and only then removes the log.
TEST(HistoryOpening, ACommitIsSyncedBeforeItReturns) {
    TempDir dir;
    make_fixture_history(dir);
    std::vector<std::string> steps;
    StepVfs vfs([&](std::string_view step, std::string_view file) {
        const std::size_t at = file.rfind('/');
        steps.push_back(std::string(step) + " " +
                        std::string(at == std::string_view::npos ? file : file.substr(at + 1)));
    });
    DiskFiles files(dir.path());
    OpenedHistory o = History::open(files, HistoryAccess::Record);
    ASSERT_NE(o.history, nullptr) << o.problem;
    steps.clear();
    ASSERT_EQ(outcome(o.history->add(fixture_sessions()[0])), "ok");
    const std::vector<std::string> added = steps;
    ASSERT_FALSE(added.empty());
    EXPECT_EQ(added.front(), "write history.sqlite3-wal");
    EXPECT_EQ(added.back(), "sync history.sqlite3-wal");
    steps.clear();
    ASSERT_EQ(outcome(o.history->close()), "ok");
    o.history.reset();
    std::string closed;
    for (const std::string& s : steps) closed += s + "\n";
    const std::size_t copied = closed.find("write history.sqlite3\n");
    const std::size_t synced = closed.find("sync history.sqlite3\n");
    const std::size_t removed = closed.find("delete history.sqlite3-wal\n");
    ASSERT_NE(copied, std::string::npos) << closed;
    EXPECT_LT(closed.find("sync history.sqlite3-wal\n"), copied) << closed;
    EXPECT_LT(copied, synced) << closed;
    EXPECT_LT(synced, removed) << closed;
}

// Another connection holds the history for writing: a game's recording waits, says so once
// the wait has gone on (however long that took), and ends failed as interrupted when the
// player interrupts it; the next recording waits until the other connection is done.
TEST(HistoryOpening, AWaitForAnotherConnectionIsToldAndEndsWhenInterrupted) {
    TempDir dir;
    make_fixture_history(dir);
    sql::Database other;
    ASSERT_EQ(outcome(other.open(dir.path() + "/" + history_path, sql::OpenMode::ReadWrite)), "ok");
    ASSERT_EQ(outcome(other.exec("BEGIN IMMEDIATE")), "ok");
    std::atomic<bool> interrupted{false};
    std::atomic<int> told{0};
    DiskFiles files(dir.path());
    OpenedHistory o = History::open(files, HistoryAccess::Record, {},
                                    {[&] { return interrupted.load(); }, [&] { ++told; }});
    ASSERT_NE(o.history, nullptr) << o.problem;
    const auto until = [](const std::function<bool()>& done) {
        // Only a guard against hanging: the test waits for what happens, never for a time.
        const auto give_up = std::chrono::steady_clock::now() + std::chrono::minutes(1);
        while (!done() && std::chrono::steady_clock::now() < give_up)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return done();
    };
    Status first;
    std::thread recording([&] { first = o.history->add(fixture_sessions()[0]); });
    ASSERT_TRUE(until([&] { return told.load() == 1; }));
    interrupted = true;
    recording.join();
    EXPECT_TRUE(first.interrupted()) << outcome(first);
    EXPECT_EQ(told.load(), 1);

    interrupted = false;
    Status second = fail("not run");
    std::thread next([&] { second = o.history->add(fixture_sessions()[1]); });
    ASSERT_TRUE(until([&] { return told.load() == 2; }));
    ASSERT_EQ(outcome(other.exec("COMMIT")), "ok");
    next.join();
    EXPECT_EQ(outcome(second), "ok");
    EXPECT_EQ(query_number(*o.history, "SELECT count(*) FROM sessions"), 4);
}

}  // namespace
}  // namespace numbrook::testing
