// The built program's commands when their output cannot be written: a full disk is one
// "[Error]" line on standard error and status 1; a pipe that no one reads any more ends the
// command at once and quietly, with the status a shell shows for a tool ended by SIGPIPE.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "numbrook/records/saved_game.hpp"
#include "process/process_support.hpp"
#include "support/doubles.hpp"
#include "support/example_game.hpp"

namespace numbrook::testing {
namespace {

// A run of the program whose standard output is the descriptor given.
struct OutputRun {
    int status = -1;    // as a shell shows it: the exit status, or 128 + the signal
    std::string error;  // standard error
};

// Starts the program in folder with args, standard input from `input`, standard output to
// out_fd, standard error to a file; SIGPIPE as a shell leaves it (the default). Its pid.
pid_t start_with_output(const TempDir& folder, const std::vector<std::string>& args, int out_fd,
                        const std::string& input) {
    const std::string in = folder.path() + "/.in", err = folder.path() + "/.err";
    {
        const int fd = ::open(in.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        EXPECT_EQ(::write(fd, input.data(), input.size()), static_cast<ssize_t>(input.size()));
        ::close(fd);
    }
    std::vector<std::string> words = {NUMBROOK_BINARY};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int in_fd = ::open(in.c_str(), O_RDONLY);
        const int err_fd = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (in_fd < 0 || err_fd < 0 || ::chdir(folder.path().c_str()) != 0) ::_exit(127);
        ::dup2(in_fd, 0);
        ::dup2(out_fd, 1);
        ::dup2(err_fd, 2);
        ::signal(SIGPIPE, SIG_DFL);
        ::execv(NUMBROOK_BINARY, argv.data());
        ::_exit(127);
    }
    return pid;
}

OutputRun finish_output_run(const TempDir& folder, pid_t pid) {
    OutputRun r;
    int status = 0;
    if (pid > 0 && ::waitpid(pid, &status, 0) == pid)
        r.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    r.error = folder.read(".err");
    return r;
}

// Fills dir: a history of one game of `rounds` rounds, and two saved games not imported yet,
// new.txt and other.txt.
void fill_with_history(const TempDir& dir, std::size_t rounds) {
    dir.write("data/user_data.txt", test_profile);
    GameRecord r = example_record();
    r.rounds.clear();
    for (std::size_t i = 0; i < rounds; ++i)
        r.rounds.push_back({"12 + 30 = ?? ", "42", "42", true, 100.0, 101.5});
    const auto save = [&dir, &r](const char* name) {
        dir.write(name, saved_game(SaveFormat::Txt, r, compute_results(r, 5), example_time));
    };
    save("old.txt");
    r.rounds.resize(1);
    save("new.txt");
    r.rounds[0].typed = "43";
    save("other.txt");
    const ProcessResult imported = run_program(dir.path(), {"import", "old.txt"}, "");
    EXPECT_EQ(imported.status, 0) << imported.output << imported.error;
}

const std::vector<std::vector<std::string>> output_commands = {
    {"stats"},
    {"stats", "--json"},
    {"stats", "--csv"},
    {"--help"},
    {"--version"},
    {"import", "new.txt", "other.txt"},
    {"coach", "--questions", "2"},
};

TEST(OutputProcess, AFullDiskIsOneErrorLineAndStatusOne) {
    TempDir dir;
    fill_with_history(dir, 3);
    for (const std::vector<std::string>& args : output_commands) {
        SCOPED_TRACE(args[0] + (args.size() > 1 ? " " + args[1] : ""));
        const int full = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
        ASSERT_GE(full, 0);
        const pid_t pid = start_with_output(dir, args, full, "42\n42\n");
        ::close(full);
        const OutputRun r = finish_output_run(dir, pid);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.error, "[Error] Could not write the output (No space left on device)\n");
    }
}

TEST(OutputProcess, APipeNoOneReadsEndsTheCommandQuietly) {
    TempDir dir;
    fill_with_history(dir, 3);
    for (const std::vector<std::string>& args : output_commands) {
        SCOPED_TRACE(args[0] + (args.size() > 1 ? " " + args[1] : ""));
        int fds[2];
        ASSERT_EQ(::pipe2(fds, O_CLOEXEC), 0);
        ::close(fds[0]);  // no one will read
        const pid_t pid = start_with_output(dir, args, fds[1], "42\n42\n");
        ::close(fds[1]);
        const OutputRun r = finish_output_run(dir, pid);
        EXPECT_EQ(r.status, 141);
        EXPECT_EQ(r.error, "");
    }
    // The first saved game was imported, but its line could not be shown: the second was not.
    const ProcessResult again = run_program(dir.path(), {"import", "new.txt", "other.txt"}, "");
    EXPECT_EQ(again.output, "Skipped new.txt: imported before\nImported other.txt: 1 question\n");
}

// `numbrook stats --csv | head -1`: the reader goes away after the first line of many, and
// the command ends there, quietly.
TEST(OutputProcess, TheCsvEndsWhenItsReaderGoesAway) {
    TempDir dir;
    fill_with_history(dir, 5000);  // rows of about 340 KiB
    int fds[2];
    ASSERT_EQ(::pipe2(fds, O_CLOEXEC), 0);
    const pid_t pid = start_with_output(dir, {"stats", "--csv"}, fds[1], "");
    ::close(fds[1]);
    std::string first;
    char c = 0;
    while (::read(fds[0], &c, 1) == 1 && c != '\n') first += c;
    EXPECT_EQ(first.substr(0, 13), "session,kind,");
    ::close(fds[0]);
    const OutputRun r = finish_output_run(dir, pid);
    EXPECT_EQ(r.status, 141);
    EXPECT_EQ(r.error, "");
}

}  // namespace
}  // namespace numbrook::testing
