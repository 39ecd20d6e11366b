// The terminal owner on a pseudo-terminal, in a process with no handlers of its own for
// SIGTERM and SIGHUP: the signal ends the process as before, the terminal restored first.
#include "nb_lib/terminal_keys.hpp"

#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <utmp.h>

#include <cstring>

namespace nb_lib {
namespace {

bool same_mode(const termios& a, const termios& b) {
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
           a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

TEST(TerminalKeys, EndingSignalWithoutAHandlerRestoresTheTerminalThenEndsTheProcess) {
    for (int sig : {SIGTERM, SIGHUP}) {
        SCOPED_TRACE(strsignal(sig));
        int master = -1, slave = -1;
        ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
        termios before{};
        ASSERT_EQ(tcgetattr(master, &before), 0);
        const pid_t pid = fork();
        if (pid == 0) {
            ::close(master);
            if (login_tty(slave) != 0) _exit(126);
            signal(sig, SIG_DFL);
            TerminalKeys keys;
            keys.wait();
            _exit(0);
        }
        ::close(slave);
        // Raw mode is on once the owner asks the terminal its queries.
        std::string seen;
        while (seen.find("\x1b[c") == std::string::npos) {
            pollfd p{master, POLLIN, 0};
            ASSERT_GT(poll(&p, 1, 60000), 0) << "no queries from the terminal owner";
            char buf[256];
            const ssize_t n = read(master, buf, sizeof buf);
            ASSERT_GT(n, 0);
            seen.append(buf, static_cast<std::size_t>(n));
        }
        termios raw{};
        ASSERT_EQ(tcgetattr(master, &raw), 0);
        EXPECT_FALSE(raw.c_lflag & ICANON);
        kill(pid, sig);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(status)) << status;
        EXPECT_EQ(WTERMSIG(status), sig);
        termios after{};
        ASSERT_EQ(tcgetattr(master, &after), 0);
        EXPECT_TRUE(same_mode(after, before));
        ::close(master);
    }
}

}  // namespace
}  // namespace nb_lib
