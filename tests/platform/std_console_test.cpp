// The real console: output waits while typed-ahead lines are answered and is all written
// before a read that waits, the prompt is written again when the program goes on after a
// stop, an over-long line is refused without holding it, and an answer at a terminal is read
// key by key.
#include "numbrook/platform/std_console.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "process/pty_support.hpp"
#include "support/doubles.hpp"

namespace numbrook {
namespace {

struct Pipe {
    int fd[2] = {-1, -1};
    Pipe() {
        if (pipe(fd) != 0) fd[0] = fd[1] = -1;
    }
    int& read_end() { return fd[0]; }
    int& write_end() { return fd[1]; }
};

void put(int fd, const std::string& s) {
    ASSERT_EQ(write(fd, s.data(), s.size()), static_cast<ssize_t>(s.size()));
}

// True when fd has something to read (or is closed) within the time; only a guard against
// hanging, no test decides on time.
bool readable(int fd, int timeout_ms) {
    pollfd p{fd, POLLIN, 0};
    return poll(&p, 1, timeout_ms) > 0;
}

// The child's part: exits 0 when every line read is the one expected.
[[noreturn]] void child(int control, int ack) {
    Terminal terminal;
    StdConsole console(terminal);
    console.write("p1");
    const bool a = console.read_line() == std::optional<std::string>("a");
    console.write("p2");
    const bool b = console.read_line() == std::optional<std::string>("b");
    char c = 'x';
    if (write(control, &c, 1) != 1 || read(ack, &c, 1) != 1) _exit(3);
    console.write("p3");
    const bool lines = console.read_line() == std::optional<std::string>("c") &&
                       console.read_line() == std::optional<std::string>("d") &&
                       console.read_line() == std::optional<std::string>("e") &&
                       !console.read_line();
    console.write("end");
    console.flush();
    _exit(a && b && lines ? 0 : 4);
}

TEST(StdConsole, WritesOnlyWhenAReadWouldWait) {
    Pipe in, out, control, ack;
    ASSERT_GE(in.read_end(), 0);
    ASSERT_GE(out.read_end(), 0);
    ASSERT_GE(control.read_end(), 0);
    ASSERT_GE(ack.read_end(), 0);
    put(in.write_end(), "a\nb\n");  // typed ahead

    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        dup2(in.read_end(), STDIN_FILENO);
        dup2(out.write_end(), STDOUT_FILENO);
        close(in.write_end());
        close(out.read_end());
        child(control.write_end(), ack.read_end());
    }
    close(in.read_end());
    close(out.write_end());

    // Both lines answered: nothing written yet, as nothing had to wait.
    char c = 0;
    ASSERT_TRUE(readable(control.read_end(), 10000));
    ASSERT_EQ(read(control.read_end(), &c, 1), 1);
    EXPECT_FALSE(readable(out.read_end(), 0));
    put(ack.write_end(), "x");

    // The third read waits for the player: everything is shown first.
    std::string shown;
    char buf[64];
    while (shown.size() < 6 && readable(out.read_end(), 10000)) {
        const ssize_t n = read(out.read_end(), buf, sizeof buf);
        if (n <= 0) break;
        shown.append(buf, static_cast<std::size_t>(n));
    }
    EXPECT_EQ(shown, "p1p2p3");

    // A CR before the line break is dropped; a last line without one still counts.
    put(in.write_end(), "c\nd\r\ne");
    close(in.write_end());
    std::string rest;
    while (readable(out.read_end(), 10000)) {
        const ssize_t n = read(out.read_end(), buf, sizeof buf);
        if (n <= 0) break;
        rest.append(buf, static_cast<std::size_t>(n));
    }
    EXPECT_EQ(rest, "end");
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    for (int fd :
         {out.read_end(), control.read_end(), control.write_end(), ack.read_end(), ack.write_end()})
        close(fd);
}

// Reads output from fd until it ends with text; false when it does not within a minute.
bool read_until_ends_with(int fd, std::string& shown, const std::string& text) {
    char buf[64];
    while (!shown.ends_with(text)) {
        if (!readable(fd, 60000)) return false;
        const ssize_t n = read(fd, buf, sizeof buf);
        if (n <= 0) return false;
        shown.append(buf, static_cast<std::size_t>(n));
    }
    return true;
}

// A SIGCONT while a line is read (the program went on after a stop) writes the unfinished
// last line, the prompt, again, and the read goes on.
TEST(StdConsole, PromptIsWrittenAgainAfterAStop) {
    Pipe in, out;
    ASSERT_GE(in.read_end(), 0);
    ASSERT_GE(out.read_end(), 0);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        close(in.write_end());
        close(out.read_end());
        Terminal terminal(in.read_end(), out.write_end());
        StdConsole console(terminal);
        console.write("Title\nName : ");
        const bool ok = console.read_line() == std::optional<std::string>("x");
        console.write("done\n");
        console.flush();
        _exit(ok ? 0 : 3);
    }
    close(in.read_end());
    close(out.write_end());
    std::string shown;
    ASSERT_TRUE(read_until_ends_with(out.read_end(), shown, "Name : "));
    kill(pid, SIGCONT);
    ASSERT_TRUE(read_until_ends_with(out.read_end(), shown, "Name : Name : "));
    put(in.write_end(), "x\n");
    ASSERT_TRUE(read_until_ends_with(out.read_end(), shown, "done\n"));
    EXPECT_EQ(shown, "Title\nName : Name : done\n");
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    close(in.write_end());
    close(out.read_end());
}

struct Reading {
    std::vector<std::string> lines;  // every line read, up to the end of input
    std::string shown;               // the output: "> " before each read
};

// The console over a file holding input (and one taking the output), in this process; each
// read asks for the next limit of `within` (0, or none left: the usual one).
Reading read_all(const std::string& input, std::vector<std::size_t> within = {}) {
    testing::TempDir dir;
    dir.write("in", input);
    const int in = open((dir.path() + "/in").c_str(), O_RDONLY | O_CLOEXEC);
    const int out = open((dir.path() + "/out").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    Reading r;
    {
        Terminal terminal(in, out);
        StdConsole console(terminal);
        for (;;) {
            console.write("> ");
            const std::size_t most = r.lines.size() < within.size() ? within[r.lines.size()] : 0;
            std::optional<std::string> line =
                most > 0 ? console.read_line_within(most) : console.read_line();
            if (!line) break;
            r.lines.push_back(std::move(*line));
        }
    }
    close(in);
    close(out);
    r.shown = dir.read("out");
    return r;
}

// A write that fails is kept, a full disk with the system's reason and a pipe no one reads as
// closed; from then on reads end, though lines are there to read.
TEST(StdConsole, AFailedWriteIsKeptAndEndsTheReads) {
    testing::TempDir dir;
    dir.write("in", "a\nb\n");
    for (const bool closed : {false, true}) {
        int fds[2] = {-1, -1};
        if (closed) {
            ASSERT_EQ(pipe2(fds, O_CLOEXEC), 0);
            close(fds[0]);
        } else {
            fds[1] = open("/dev/full", O_WRONLY | O_CLOEXEC);
        }
        const int in = open((dir.path() + "/in").c_str(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(in, 0);
        ASSERT_GE(fds[1], 0);
        {
            Terminal terminal(in, fds[1]);
            StdConsole console(terminal);
            console.write("> ");
            EXPECT_FALSE(console.output_fault());
            EXPECT_EQ(console.read_line(), std::optional<std::string>("a"));  // no wait, no write
            // A full buffer is written at once.
            console.write(std::string(std::size_t{1} << 16, 'x'));
            ASSERT_TRUE(console.output_fault());
            EXPECT_EQ(console.output_fault()->closed, closed);
            EXPECT_EQ(console.output_fault()->reason,
                      closed ? "Broken pipe" : "No space left on device");
            EXPECT_EQ(console.read_line(), std::nullopt);
        }
        close(in);
        close(fds[1]);
    }
}

// At a terminal an answer is read key by key: the first key is reported once, however many
// reads the line takes, and the mode found is back as soon as the line is taken.
TEST(StdConsole, AnAnswerAtATerminalIsReadKeyByKey) {
    testing::PtyPair pty;
    ASSERT_GE(pty.master, 0);
    const pid_t pid = testing::start_job(pty, [](int tty) {
        termios found{}, after{};
        tcgetattr(tty, &found);
        Terminal terminal(tty, tty);
        StdConsole console(terminal);
        console.write("? ");
        int first_keys = 0;
        const std::optional<std::string> line = console.read_answer([&] { ++first_keys; });
        tcgetattr(tty, &after);
        if (line != std::optional<std::string>("42")) return 3;
        return first_keys == 1 && testing::same_mode(after, found) ? 0 : 4;
    });
    ASSERT_TRUE(pty.read_until("? "));
    EXPECT_EQ(pty.mode().c_lflag & (ICANON | ECHO), 0u);
    pty.type("4");
    ASSERT_TRUE(pty.read_until("4"));
    pty.type("2\n");
    EXPECT_EQ(testing::job_exit_status(pid), 0);
}

// A line of more than 1 MiB is refused with one error line and the prompt again, and the
// rest of it up to its line break is dropped, however it arrives; 1 MiB is still a line.
TEST(StdConsole, OverLongLinesAreRefused) {
    const std::string longest(max_line_bytes, 'a'), over(max_line_bytes + 1, 'b'),
        far_over(3 * max_line_bytes, 'c');
    const std::string error(too_long_line_error);
    struct Case {
        const char* what;
        std::string input;
        std::vector<std::string> lines;
        std::string shown;
    };
    const Case cases[] = {
        {"1 MiB", longest + "\nok\n", {longest, "ok"}, "> > > "},
        {"1 MiB and a byte", over + "\nok\n", {"ok"}, "> " + error + "> > "},
        {"far over, then a line", far_over + "\nok\n", {"ok"}, "> " + error + "> > "},
        {"far over, at the end", "ok\n" + far_over, {"ok"}, "> > " + error + "> "},
        {"two", over + "\n" + far_over + "\r\nok", {"ok"}, "> " + error + "> " + error + "> > "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Reading r = read_all(c.input);
        EXPECT_EQ(r.lines, c.lines);
        EXPECT_EQ(r.shown, c.shown);
    }
}

// A read may ask for a longer line (an answer to a question of huge numbers); the next read
// is back to the usual limit.
TEST(StdConsole, AReadMayAskForALongerLine) {
    const std::size_t two_mib = 2 * max_line_bytes;
    const std::string answer(two_mib, '7'), over(two_mib + 1, '8');
    const std::string error(too_long_line_error);
    const std::string longer = "[Error] Input line longer than 2097152 bytes; it was discarded\n";
    struct Case {
        const char* what;
        std::string input;
        std::vector<std::size_t> within;
        std::vector<std::string> lines;
        std::string shown;
    };
    const Case cases[] = {
        {"2 MiB asked", answer + "\nok\n", {two_mib}, {answer, "ok"}, "> > > "},
        {"less than the usual asked",
         "ok\n" + over + "\nok\n",
         {10, 10},
         {"ok", "ok"},
         "> > " + error + "> > "},
        {"over what was asked",
         over + "\nok\n",
         {two_mib, two_mib},
         {"ok"},
         "> " + longer + "> > "},
        {"then the usual again",
         "ok\n" + answer + "\nok\n",
         {two_mib},
         {"ok", "ok"},
         "> > " + error + "> > "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Reading r = read_all(c.input, c.within);
        EXPECT_EQ(r.lines, c.lines);
        EXPECT_EQ(r.shown, c.shown);
    }
}

}  // namespace
}  // namespace numbrook
