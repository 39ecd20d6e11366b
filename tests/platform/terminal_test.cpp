// The owner of the terminal and of the signals: the interrupt flag and the waits it ends,
// the write signals ignored, the restore steps, and a stop that puts the terminal back.
#include "numbrook/platform/terminal.hpp"

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <stdexcept>
#include <string>

#include "process/pty_support.hpp"

namespace numbrook {
namespace {

using testing::job_exit_status;
using testing::job_stops;
using testing::PtyPair;
using testing::same_mode;
using testing::start_job;

struct Pipe {
    int fd[2] = {-1, -1};
    Pipe() {
        if (pipe(fd) != 0) fd[0] = fd[1] = -1;
    }
    ~Pipe() {
        for (int f : fd)
            if (f >= 0) close(f);
    }
    // What was written to the pipe and is there now.
    std::string take() const {
        std::string s;
        pollfd p{fd[0], POLLIN, 0};
        char buf[256];
        while (poll(&p, 1, 0) > 0) {
            const ssize_t n = read(fd[0], buf, sizeof buf);
            if (n <= 0) break;
            s.append(buf, static_cast<std::size_t>(n));
        }
        return s;
    }
};

void (*handler_of(int sig))(int) {
    struct sigaction now {};
    sigaction(sig, nullptr, &now);
    return now.sa_handler;
}

TEST(Terminal, InterruptingSignalsSetTheFlagAndEndAWait) {
    for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(strsignal(sig));
        const auto before = handler_of(sig);
        Pipe in, out;
        {
            Terminal terminal(in.fd[0], out.fd[1]);
            EXPECT_FALSE(terminal.interrupted());
            EXPECT_EQ(terminal.wait(0), Terminal::Woken::Timeout);
            raise(sig);
            EXPECT_TRUE(terminal.interrupted());
            EXPECT_EQ(terminal.wait(60000), Terminal::Woken::Signal);
            EXPECT_EQ(terminal.wait(0), Terminal::Woken::Timeout);  // woken once per signal
            EXPECT_TRUE(terminal.interrupted());                    // the flag stays
        }
        EXPECT_EQ(handler_of(sig), before);  // the handling found is back
    }
}

TEST(Terminal, WaitsForInputOrASignalAlone) {
    Pipe in, out;
    Terminal terminal(in.fd[0], out.fd[1]);
    ASSERT_EQ(write(in.fd[1], "x", 1), 1);
    EXPECT_EQ(terminal.wait(60000), Terminal::Woken::Input);
    EXPECT_EQ(terminal.wait(0, false), Terminal::Woken::Timeout);  // the input is not looked at
    raise(SIGCONT);
    EXPECT_EQ(terminal.continues(), 1u);
    EXPECT_EQ(terminal.wait(60000, false), Terminal::Woken::Signal);
    EXPECT_FALSE(terminal.interrupted());
}

TEST(Terminal, WriteSignalsAreIgnored) {
    const auto pipe_before = handler_of(SIGPIPE), size_before = handler_of(SIGXFSZ);
    {
        Pipe in, out, closed;
        Terminal terminal(in.fd[0], out.fd[1]);
        close(closed.fd[0]);
        closed.fd[0] = -1;
        // The write reports the closed output instead of the signal ending the process.
        EXPECT_EQ(write(closed.fd[1], "x", 1), -1);
        EXPECT_EQ(errno, EPIPE);
        raise(SIGXFSZ);
        EXPECT_EQ(handler_of(SIGXFSZ), SIG_IGN);
    }
    EXPECT_EQ(handler_of(SIGPIPE), pipe_before);
    EXPECT_EQ(handler_of(SIGXFSZ), size_before);
}

TEST(Terminal, RestoreStepsRunLastFirst) {
    Pipe in, out;
    {
        Terminal terminal(in.fd[0], out.fd[1]);
        EXPECT_EQ(terminal.depth(), 0u);  // input from a pipe: no mode to put back
        terminal.on_restore_write("a");
        const std::size_t mark = terminal.depth();
        terminal.on_restore_write("b");
        terminal.on_restore_write("c");
        EXPECT_EQ(terminal.depth(), 3u);
        terminal.restore_to(mark);
        EXPECT_EQ(out.take(), "cb");
        terminal.restore_to(mark);
        EXPECT_EQ(out.take(), "");
        EXPECT_THROW(terminal.on_restore_write(std::string(17, 'x')), std::length_error);
        terminal.on_restore_write(std::string(16, 'y'));
        for (char c : std::string("defghi")) terminal.on_restore_write(std::string(1, c));
        EXPECT_THROW(terminal.on_restore_write("j"), std::length_error);
        EXPECT_EQ(terminal.depth(), 8u);
    }
    EXPECT_EQ(out.take(), "ihgfed" + std::string(16, 'y') + "a");  // the destructor runs the rest
}

TEST(Terminal, PutsTheModeItFoundBack) {
    PtyPair pty;
    ASSERT_GE(pty.master, 0);
    const termios found = pty.mode();
    {
        Terminal terminal(pty.slave, pty.slave);
        EXPECT_EQ(terminal.depth(), 1u);
        termios raw = found;
        cfmakeraw(&raw);
        ASSERT_EQ(tcsetattr(pty.slave, TCSANOW, &raw), 0);
    }
    EXPECT_TRUE(same_mode(pty.mode(), found));
}

// In raw mode with a restore step, the child stops (by suspend(), or by SIGTSTP while it
// waits); once continued, the count of continues has grown and a wait ends. 0 when so.
int stop_then_go_on(int tty, bool by_suspend) {
    Terminal terminal(tty, tty);
    termios raw{};
    tcgetattr(tty, &raw);
    cfmakeraw(&raw);
    tcsetattr(tty, TCSANOW, &raw);
    terminal.on_restore_write("<back>");
    if (write(tty, "ready", 5) != 5) return 2;
    if (by_suspend) {
        terminal.suspend();
    } else {
        while (terminal.continues() == 0 && terminal.wait(-1, false) != Terminal::Woken::Signal) {
        }
    }
    if (terminal.continues() == 0) return 3;
    termios now{};
    tcgetattr(tty, &now);
    return now.c_lflag & ICANON ? 0 : 4;  // the mode found is on until a reader sets its own
}

TEST(Terminal, StopPutsTheTerminalBackAndContinueIsCounted) {
    for (bool by_suspend : {true, false}) {
        SCOPED_TRACE(by_suspend ? "suspend()" : "SIGTSTP");
        PtyPair pty;
        ASSERT_GE(pty.master, 0);
        const termios found = pty.mode();
        const pid_t pid = start_job(pty, [&](int tty) { return stop_then_go_on(tty, by_suspend); });
        ASSERT_TRUE(pty.read_until("ready"));
        if (!by_suspend) kill(pid, SIGTSTP);
        ASSERT_TRUE(job_stops(pid));
        EXPECT_TRUE(pty.read_until("<back>"));
        EXPECT_TRUE(same_mode(pty.mode(), found));
        kill(pid, SIGCONT);
        EXPECT_EQ(job_exit_status(pid), 0);
    }
}

TEST(Terminal, StopIgnoredAtTheStartStaysIgnored) {
    PtyPair pty;
    ASSERT_GE(pty.master, 0);
    const pid_t pid = start_job(pty, [](int tty) {
        signal(SIGTSTP, SIG_IGN);
        Terminal terminal(tty, tty);
        terminal.suspend();
        return terminal.continues() == 0 && handler_of(SIGTSTP) == SIG_IGN ? 0 : 3;
    });
    EXPECT_EQ(job_exit_status(pid), 0);  // a stopped child is killed after a minute: -1
}

}  // namespace
}  // namespace numbrook
