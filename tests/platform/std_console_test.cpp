// The real console in a child process whose standard input and output are pipes: output
// waits while typed-ahead lines are answered, and is all written before a read that waits.
#include "numbrook/platform/std_console.hpp"

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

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
    StdConsole console;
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

}  // namespace
}  // namespace numbrook
