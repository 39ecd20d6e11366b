#include "process/crash_support.hpp"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

#include "support/sqlite_step_vfs.hpp"

namespace numbrook::testing {

namespace {

// Runs body in a child killed before its step number `stop` (0: never); true when it ended
// by itself. The name of each step it reached goes to `names`, one line each.
bool run_stopped_at(int stop, const std::string& folder,
                    const std::function<void(DiskFiles&)>& body, std::FILE* names) {
    std::fflush(names);
    const pid_t pid = fork();
    if (pid == 0) {
        int count = 0;
        const auto step = [&](std::string_view what, std::string_view file) {
            std::string line(what);
            if (!file.empty()) {
                // The file relative to the folder: "write data/history.sqlite3-wal".
                const bool inside = file.size() > folder.size() &&
                                    file.substr(0, folder.size()) == std::string_view(folder);
                line += " " + std::string(inside ? file.substr(folder.size() + 1) : file);
            }
            line += '\n';
            if (::write(fileno(names), line.data(), line.size()) < 0) _exit(4);
            if (++count == stop) raise(SIGKILL);
        };
        StepVfs vfs(step);
        DiskFiles files(folder);
        files.before_step = [&](std::string_view what) { step(what, ""); };
        body(files);
        _exit(0);
    }
    int status = 0;
    EXPECT_EQ(waitpid(pid, &status, 0), pid);
    if (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) return false;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    return true;
}

std::vector<std::string> lines_of(std::FILE* f) {
    std::vector<std::string> out;
    std::rewind(f);
    char line[4096];
    while (std::fgets(line, sizeof line, f) != nullptr) {
        std::string s(line);
        if (!s.empty() && s.back() == '\n') s.pop_back();
        out.push_back(std::move(s));
    }
    return out;
}

}  // namespace

CrashSweepResult sweep_crashes(const std::string& folder, const CrashSweep& sweep, int most_steps) {
    CrashSweepResult result;
    for (int stop = 1; stop <= most_steps && !result.finished; ++stop) {
        SCOPED_TRACE("stopped before step " + std::to_string(stop));
        if (sweep.prepare) sweep.prepare();
        if (::testing::Test::HasFatalFailure()) break;
        std::FILE* names = std::tmpfile();
        if (names == nullptr) {
            ADD_FAILURE() << "no temporary file for the steps' names";
            break;
        }
        result.finished = run_stopped_at(stop, folder, sweep.body, names);
        ++result.runs;
        if (result.finished) result.steps = lines_of(names);
        std::fclose(names);
        sweep.check(stop, result.finished);
        if (::testing::Test::HasFatalFailure()) break;
    }
    return result;
}

}  // namespace numbrook::testing
