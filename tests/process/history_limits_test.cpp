// A game of 300 questions recorded beside a history of six such games, under every file size
// limit from the history's size to 128 KiB above it, and on a disk with from 0 to 700 KiB
// free: each time the game is recorded or one "[Error]" line says what went wrong, and the
// next start (the limit gone, the disk freed) reports nothing, records its game and finds
// every game whole.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "numbrook/platform/disk_files.hpp"
#include "numbrook/program/program.hpp"
#include "numbrook/records/history.hpp"
#include "support/doubles.hpp"
#include "support/file_size_limit.hpp"

namespace numbrook::testing {
namespace {

namespace fs = std::filesystem;

// A game of `rounds` questions from 1 to 99999 (each a question of its own), all answered 1,
// then Next Game, back, exit and confirm.
std::vector<std::string> long_game(int rounds) {
    std::vector<std::string> typed = {"s", "2", "1", "99999", "q1 " + std::to_string(rounds), "s"};
    for (int i = 0; i < rounds; ++i) typed.push_back("1");
    typed.insert(typed.end(), {"n", "", "", "x", "x", "1"});
    return typed;
}

// The start-up, the game and the exit on the real files of folder, recording in the history;
// what the program showed.
std::string play_in(const std::string& folder, const std::vector<std::string>& typed,
                    unsigned long seed) {
    DiskFiles files(folder);
    ScriptedConsole console(typed);
    FakeClock clock;
    FixedCalendar calendar;
    SeededRandom random(seed);
    FakeHttps https;
    ScriptedKeys keys;
    App app(Seams{console, clock, calendar, random, files, https, keys});
    EXPECT_EQ(run(app, {.record_history = true}), 0);
    return console.take();
}

// The "[Error]" lines of a program's output.
std::vector<std::string> error_lines(const std::string& out) {
    std::vector<std::string> lines;
    for (std::size_t at = out.find("[Error]"); at != std::string::npos;
         at = out.find("[Error]", at + 1))
        lines.push_back(out.substr(at, out.find('\n', at) - at));
    return lines;
}

// The games of the folder's history, -1 when it cannot be read or is not whole.
std::int64_t whole_games_in(const std::string& folder) {
    DiskFiles files(folder);
    OpenedHistory o = History::open(files, HistoryAccess::Read);
    if (o.history == nullptr || !o.problem.empty()) return -1;
    sql::Database& db = o.history->database();
    const Result<std::int64_t> games = db.query_int("SELECT count(*) FROM sessions");
    const Result<std::int64_t> rounds = db.query_int("SELECT count(*) FROM rounds");
    const Result<std::int64_t> asked = db.query_int("SELECT sum(questions) FROM sessions");
    const Result<std::int64_t> days = db.query_int("SELECT sum(games) FROM days");
    Result<sql::Statement> check = db.prepare("PRAGMA integrity_check");
    const bool sound = check && check->step().value_or(false) && check->text(0) == "ok";
    if (!games || !rounds || !asked || !days || *rounds != *asked || *days != *games || !sound)
        return -1;
    return *games;
}

// The files of a folder, to be put back: path relative to it, and content.
std::vector<std::pair<std::string, std::string>> files_of(const std::string& folder) {
    std::vector<std::pair<std::string, std::string>> out;
    for (const auto& e : fs::recursive_directory_iterator(folder)) {
        if (!e.is_regular_file()) continue;
        std::ifstream in(e.path(), std::ios::binary);
        std::ostringstream data;
        data << in.rdbuf();
        out.emplace_back(fs::relative(e.path(), folder).string(), data.str());
    }
    return out;
}

void put_files(const std::string& folder,
               const std::vector<std::pair<std::string, std::string>>& files) {
    for (const auto& e : fs::directory_iterator(folder)) fs::remove_all(e.path());
    for (const auto& [rel, data] : files) {
        fs::create_directories(fs::path(folder + "/" + rel).parent_path());
        std::ofstream(folder + "/" + rel, std::ios::binary) << data;
    }
}

// A folder whose history holds six games of 300 questions.
struct LongHistory {
    TempDir dir;
    std::vector<std::pair<std::string, std::string>> files;
    std::uintmax_t history_size = 0;
    LongHistory() {
        dir.write("data/user_data.txt", test_profile);
        for (unsigned long g = 0; g < 6; ++g) play_in(dir.path(), long_game(300), g + 1);
        files = files_of(dir.path());
        history_size = fs::file_size(dir.path() + "/" + history_path);
    }
};

// What one limited run came to.
struct LimitedRun {
    std::vector<std::string> errors;  // its "[Error]" lines
    bool left_log = false;            // it left a log that holds pages not in the file
    std::vector<std::string> next_errors;
    std::int64_t games_after = -1;  // after the next start
};

const std::string not_recorded = "[Error] Could not record the game in the history (";
const std::string not_finished = std::string("[Error] Could not finish writing ") + history_path;

// Checks a run of the game beside `before` games, and the next start's: the history is then
// whole with before + 1 (the game not recorded) or before + 2 games. "recorded",
// "not recorded" or "not finished" (recorded; its log kept for the next start).
std::string check_run(const LimitedRun& r, std::int64_t before) {
    EXPECT_LE(r.errors.size(), 1u) << ::testing::PrintToString(r.errors);
    // A copy of the log into the file that could not be done is told.
    if (r.errors.empty()) {
        EXPECT_FALSE(r.left_log);
    }
    EXPECT_EQ(r.next_errors, std::vector<std::string>{});
    std::string result = "recorded";
    if (!r.errors.empty()) {
        const std::string& e = r.errors.front();
        if (e.rfind(not_recorded, 0) == 0 ||
            e.ends_with("; games are not recorded in the history")) {
            result = "not recorded";
        } else {
            EXPECT_EQ(e.rfind(not_finished, 0), 0u) << e;
            result = "not finished";
        }
    }
    EXPECT_EQ(r.games_after, before + (result == "not recorded" ? 1 : 2)) << result;
    return result;
}

TEST(HistoryLimits, EveryFileSizeLimitUpTo128KiBAboveTheHistoryRecordsOrSaysWhy) {
    LongHistory base;
    TempDir dir;
    std::map<std::string, int> results;
    std::string shown;
    for (std::uintmax_t above = 0; above <= 128 * 1024; above += 4096) {
        SCOPED_TRACE("limit " + std::to_string(above / 1024) + " KiB above the history");
        put_files(dir.path(), base.files);
        LimitedRun r;
        {
            FileSizeLimit limit(static_cast<rlim_t>(base.history_size + above));
            ASSERT_TRUE(limit.ok());
            r.errors = error_lines(play_in(dir.path(), long_game(300), 100 + above));
        }
        r.left_log = fs::exists(dir.path() + "/" + history_path + "-wal");
        r.next_errors = error_lines(play_in(dir.path(), long_game(3), 7));
        r.games_after = whole_games_in(dir.path());
        const std::string result = check_run(r, 6);
        ++results[result];
        shown += result[0] == 'r' ? 'R' : result[4] == 'f' ? 'F' : 'N';
    }
    // Both ways through were taken: the game recorded with its copy left to the next start
    // (the log fits under the limit, the file cannot grow), and recorded whole.
    EXPECT_GT(results["not finished"], 0);
    EXPECT_GT(results["recorded"], 0);
    std::cout << "file size limits 0, 4, ... 128 KiB above the history (R recorded, F recorded "
                 "and finished at the next start, N not recorded): "
              << shown << "\n";
}

// Makes this process a mount namespace of its own (a user namespace too where it must), so
// that a file system mounted now is seen by it alone and goes with it. False where the system
// allows neither.
bool own_mounts() {
    if (unshare(CLONE_NEWNS) != 0) {
        const uid_t uid = geteuid();
        const gid_t gid = getegid();
        if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return false;
        const auto put = [](const char* path, const std::string& text) {
            std::ofstream f(path);
            f << text;
            return static_cast<bool>(f.flush());
        };
        if (!put("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") ||
            !put("/proc/self/setgroups", "deny") ||
            !put("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1"))
            return false;
    }
    return mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
}

// Fills the disk of folder until `free_kib` KiB are left; false when it cannot.
bool leave_free(const std::string& folder, std::uint64_t free_kib) {
    struct statvfs s {};
    if (statvfs(folder.c_str(), &s) != 0) return false;
    const std::uint64_t avail = static_cast<std::uint64_t>(s.f_bavail) * s.f_frsize;
    if (avail < free_kib * 1024) return true;
    const int fd = ::open((folder + "/filler").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0) return false;
    const bool ok = posix_fallocate(fd, 0, static_cast<off_t>(avail - free_kib * 1024)) == 0;
    ::close(fd);
    return ok;
}

TEST(HistoryLimits, ADiskWithUpTo700KiBFreeRecordsOrSaysWhy) {
    LongHistory base;
    TempDir mount_point;
    // The sweep runs in a child with a small file system of its own; it writes one line per
    // point: the free KiB, then each "[Error]" line, the next start's, and the games.
    std::FILE* report = std::tmpfile();
    ASSERT_NE(report, nullptr);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        const std::string disk = mount_point.path();
        if (!own_mounts() || mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=4m") != 0) _exit(2);
        std::ostringstream out;
        for (std::uint64_t free_kib = 0; free_kib <= 700; free_kib += 20) {
            put_files(disk, base.files);
            if (!leave_free(disk, free_kib)) _exit(3);
            out << "point " << free_kib << "\n";
            for (const std::string& e : error_lines(play_in(disk, long_game(300), free_kib)))
                out << "error " << e << "\n";
            if (fs::exists(disk + "/" + history_path + "-wal")) out << "log left\n";
            fs::remove(disk + "/filler");
            for (const std::string& e : error_lines(play_in(disk, long_game(3), 7)))
                out << "next " << e << "\n";
            out << "games " << whole_games_in(disk) << "\n";
        }
        const std::string text = out.str();
        _exit(std::fwrite(text.data(), 1, text.size(), report) == text.size() &&
                      std::fflush(report) == 0
                  ? 0
                  : 4);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 2) GTEST_SKIP() << "no file system of its own can be mounted here";
    ASSERT_EQ(WEXITSTATUS(status), 0);
    std::rewind(report);
    std::map<std::string, int> results;
    std::string shown;
    std::vector<LimitedRun> runs;
    std::vector<std::string> points;
    char buf[4096];
    while (std::fgets(buf, sizeof buf, report) != nullptr) {
        std::string line(buf);
        line.pop_back();
        const std::string word = line.substr(0, line.find(' ')),
                          rest = line.substr(word.size() + 1);
        if (word == "point") {
            runs.emplace_back();
            points.push_back(rest);
        } else if (runs.empty()) {
            ADD_FAILURE() << line;
        } else if (word == "error") {
            runs.back().errors.push_back(rest);
        } else if (word == "log") {
            runs.back().left_log = true;
        } else if (word == "next") {
            runs.back().next_errors.push_back(rest);
        } else if (word == "games") {
            runs.back().games_after = std::stoll(rest);
        }
    }
    std::fclose(report);
    ASSERT_EQ(runs.size(), 36u);
    for (std::size_t i = 0; i < runs.size(); ++i) {
        SCOPED_TRACE(points[i] + " KiB free");
        // Where the disk has no room even for the player's profile, that file says so too.
        LimitedRun r = runs[i];
        std::erase_if(r.errors, [](const std::string& e) {
            return e.rfind("[Error] Could not write data/user_data.txt", 0) == 0;
        });
        const std::string result = check_run(r, 6);
        ++results[result];
        shown += result[0] == 'r' ? 'R' : result[4] == 'f' ? 'F' : 'N';
        // The history's line says the disk is full.
        if (!r.errors.empty()) {
            EXPECT_NE(r.errors.front().find("(the disk is full)"), std::string::npos)
                << r.errors.front();
        }
    }
    EXPECT_GT(results["not recorded"], 0);
    EXPECT_GT(results["recorded"], 0);
    std::cout << "0, 20, ... 700 KiB free (R recorded, F recorded and finished at the next start, "
                 "N not recorded): "
              << shown << "\n";
}

}  // namespace
}  // namespace numbrook::testing
