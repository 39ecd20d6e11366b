// A process stopped by SIGKILL before each step of recording a game that changes the disk
// (every write, sync, truncation and deletion of SQLite's files): the game is then recorded
// whole or not at all, and the history opens and records again afterwards.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "numbrook/platform/disk_files.hpp"
#include "numbrook/records/history.hpp"
#include "support/doubles.hpp"
#include "support/history_fixture.hpp"
#include "support/sqlite_step_vfs.hpp"

namespace numbrook::testing {
namespace {

namespace fs = std::filesystem;

// Opens the history of folder and adds the session, in a child stopped before its step
// number `stop` (from 1). True when it finished before that step.
bool record_stopped_at(int stop, const std::string& folder, const HistorySession& s) {
    const pid_t pid = fork();
    if (pid == 0) {
        int count = 0;
        install_step_vfs([&](std::string_view) {
            if (++count == stop) raise(SIGKILL);
        });
        DiskFiles files(folder);
        std::unique_ptr<History> h = History::open(files, HistoryAccess::Record).history;
        if (h == nullptr || !h->add(s).ok()) _exit(3);
        _exit(0);
    }
    int status = 0;
    EXPECT_EQ(waitpid(pid, &status, 0), pid);
    if (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) return false;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    return true;
}

std::int64_t number(History& h, const std::string& sql) {
    const Result<std::int64_t> n = h.database().query_int(sql);
    EXPECT_TRUE(n) << sql << ": " << outcome(n);
    return n.value_or(-1);
}

// The history's games, checked for being whole: every game with all its rounds, and the
// summaries agreeing with the games.
std::int64_t whole_games(History& h) {
    const std::int64_t games = number(h, "SELECT count(*) FROM sessions");
    EXPECT_EQ(number(h, "SELECT count(*) FROM rounds"),
              number(h, "SELECT coalesce(sum(questions), 0) FROM sessions"));
    EXPECT_EQ(number(h, "SELECT coalesce(sum(games), 0) FROM days"), games);
    EXPECT_EQ(number(h, "SELECT coalesce(sum(questions), 0) FROM round_times"),
              number(h, "SELECT count(*) FROM rounds"));
    EXPECT_EQ(number(h, "SELECT coalesce(sum(misses), 0) FROM misses"),
              number(h, "SELECT count(*) FROM rounds WHERE right = 0"));
    EXPECT_EQ(number(h, "SELECT coalesce(sum(games), 0) FROM bests"), games);
    return games;
}

TEST(HistoryCrash, RecordingStoppedAtAnyStepKeepsEveryGameWholeOrOut) {
    const std::vector<HistorySession> games = fixture_sessions();
    // Recording the first game into a new file, and a game into a history of two games.
    for (const bool fresh : {true, false}) {
        SCOPED_TRACE(fresh ? "new history" : "history of two games");
        int stop = 1;
        for (; stop < 300; ++stop) {
            SCOPED_TRACE("stopped before step " + std::to_string(stop));
            TempDir dir;
            dir.write("data/.keep", "");
            DiskFiles files(dir.path());
            std::int64_t before = 0;
            if (!fresh) {
                OpenedHistory opening = History::open(files, HistoryAccess::Record);
                std::unique_ptr<History> h = std::move(opening.history);
                ASSERT_NE(h, nullptr) << opening.problem;
                for (std::size_t i = 0; i < 2; ++i) ASSERT_EQ(outcome(h->add(games[i])), "ok");
                before = 2;
            }
            const bool finished = record_stopped_at(stop, dir.path(), games[2]);
            OpenedHistory opening = History::open(files, HistoryAccess::Record);
            std::unique_ptr<History> h = std::move(opening.history);
            ASSERT_NE(h, nullptr) << opening.problem;
            const std::int64_t now = whole_games(*h);
            EXPECT_TRUE(now == before || now == before + 1) << now;
            if (finished) {
                EXPECT_EQ(now, before + 1);
            }
            // It records again.
            EXPECT_EQ(outcome(h->add(games[0])), "ok");
            EXPECT_EQ(whole_games(*h), now + 1);
            if (finished) break;
        }
        EXPECT_GT(stop, 3);  // writes and syncs of the log were each tried
        EXPECT_LT(stop, 300);
    }
}

}  // namespace
}  // namespace numbrook::testing
