// The key reader on a pseudo-terminal: raw mode on and off, the keys left unread when the
// editor closes, events there already, and the ways out (signals, Ctrl-Z and going on).
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "numbrook/platform/terminal_keys_posix.hpp"
#include "process/pty_support.hpp"

namespace numbrook {
namespace {

using nb_lib::Key;
using nb_lib::Waited;
using testing::job_exit_status;
using testing::job_stops;
using testing::PtyPair;
using testing::same_mode;
using testing::start_job;

// The terminal's answer to the device attributes query, and with the kitty flags first.
const std::string plain_answer = "\x1b[?62;22c";
const std::string kitty_answer = "\x1b[?0u\x1b[?62;22c";

// The keys read with the closing key, and those not read yet when the editor closes, are
// dropped: none reaches the next line read or the next time keys are read.
TEST(TerminalKeys, KeysLeftWhenTheEditorClosesAreDiscarded) {
    PtyPair pty;
    ASSERT_GE(pty.master, 0);
    const termios found = pty.mode();
    Terminal terminal(pty.slave, pty.slave);
    TerminalKeys keys(terminal);
    pty.type(plain_answer + "uzz");  // z read together with u
    ASSERT_EQ(keys.wait(), Waited::Event);
    EXPECT_TRUE(keys.held(Key::U, false));
    pty.type("zz\n");  // typed, not read yet
    ASSERT_TRUE(pty.input_waiting(60000));
    keys.send_escape();
    EXPECT_TRUE(same_mode(pty.mode(), found));
    EXPECT_FALSE(pty.input_waiting(0)) << "keys from the editor reach the next line read";
    pty.type("d");
    ASSERT_EQ(keys.wait(), Waited::Event);
    EXPECT_TRUE(keys.held(Key::D, false)) << "keys from the editor come back at the next wait";
    keys.send_escape();
}

// Keys read in one go, or at the terminal already, are there at once; a partial sequence
// is not an event until its rest comes or its time is up.
TEST(TerminalKeys, EventsThereAlreadyAreMore) {
    PtyPair pty;
    ASSERT_GE(pty.master, 0);
    Terminal terminal(pty.slave, pty.slave);
    TerminalKeys keys(terminal);
    EXPECT_FALSE(keys.more());  // not reading keys yet
    pty.type(plain_answer + "a");
    ASSERT_EQ(keys.wait(), Waited::Event);  // the press of A
    EXPECT_TRUE(keys.held(Key::A, false));
    EXPECT_TRUE(keys.more());  // its release
    ASSERT_EQ(keys.wait(), Waited::Event);
    EXPECT_FALSE(keys.held(Key::A, false));
    EXPECT_FALSE(keys.more());
    pty.type("d");
    ASSERT_TRUE(pty.input_waiting(60000));
    EXPECT_TRUE(keys.more());  // at the terminal, not read yet
    ASSERT_EQ(keys.wait(), Waited::Event);
    EXPECT_TRUE(keys.held(Key::D, false));
    ASSERT_EQ(keys.wait(), Waited::Event);
    pty.type("\x1b[");
    ASSERT_TRUE(pty.input_waiting(60000));
    EXPECT_FALSE(keys.more());  // half an arrow
    pty.type("C");
    ASSERT_TRUE(pty.input_waiting(60000));
    EXPECT_TRUE(keys.more());
    ASSERT_EQ(keys.wait(), Waited::Event);
    EXPECT_TRUE(keys.held(Key::Right, false));
}

// The terminal's answers end the wait for them: a terminal that answers only the device
// attributes query (no kitty protocol) costs no wait, even with no time limit at all. Where
// the terminal may not be asked (TERM=dumb), nothing is sent and keys are read at once.
TEST(TerminalKeys, AnswersEndTheWaitAndADumbTerminalIsNotAsked) {
    PtyPair pty;
    ASSERT_GE(pty.master, 0);
    const pid_t pid = start_job(pty, [](int tty) {
        Terminal terminal(tty, tty);
        TerminalKeys keys(terminal, true, -1);
        const bool read = keys.wait() == Waited::Event && keys.held(Key::A, false);
        keys.send_escape();
        return read ? 0 : 1;
    });
    ASSERT_TRUE(pty.read_until("\x1b[?u\x1b[c"));
    pty.type(plain_answer + "a");
    EXPECT_EQ(job_exit_status(pid), 0);

    PtyPair dumb;
    ASSERT_GE(dumb.master, 0);
    {
        Terminal terminal(dumb.slave, dumb.slave);
        TerminalKeys keys(terminal, false, -1);
        dumb.type("a");
        ASSERT_EQ(keys.wait(), Waited::Event);
        EXPECT_TRUE(keys.held(Key::A, false));
        keys.send_escape();
    }
    ASSERT_TRUE(dumb.read_until("\x1b[?25h"));
    EXPECT_EQ(dumb.output.find("\x1b[?u"), std::string::npos) << dumb.output;
}

// SIGINT, SIGTERM and SIGHUP while keys are read: the wait ends, the terminal as it was found.
TEST(TerminalKeys, InterruptingSignalsEndTheWaitWithTheTerminalRestored) {
    for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(strsignal(sig));
        PtyPair pty;
        ASSERT_GE(pty.master, 0);
        const termios found = pty.mode();
        const pid_t pid = start_job(pty, [](int tty) {
            Terminal terminal(tty, tty);
            TerminalKeys keys(terminal);
            return keys.wait() == Waited::Ended && terminal.interrupted() ? 0 : 3;
        });
        // Raw mode is on once the reader asks the terminal its queries.
        ASSERT_TRUE(pty.read_until("\x1b[c"));
        EXPECT_FALSE(pty.mode().c_lflag & ICANON);
        kill(pid, sig);
        EXPECT_EQ(job_exit_status(pid), 0);
        EXPECT_TRUE(same_mode(pty.mode(), found));
    }
}

// The child's part of a stop: A held, then (after the stop) a redraw with nothing held, then
// D held.
int redraw_after_stop(int tty) {
    Terminal terminal(tty, tty);
    TerminalKeys keys(terminal);
    if (keys.wait() != Waited::Event || !keys.held(Key::A, false)) return 3;
    if (write(tty, "[held]", 6) != 6) return 4;
    Waited waited = Waited::Event;
    while (waited == Waited::Event) waited = keys.wait();  // A going up, without the kitty flags
    if (waited != Waited::Redraw || keys.held(Key::A, false)) return 5;
    if (write(tty, "[redraw]", 8) != 8) return 6;
    if (keys.wait() != Waited::Event || !keys.held(Key::D, false)) return 7;
    keys.send_escape();
    return 0;
}

// Stopped while keys are read (SIGTSTP, or Ctrl-Z read as a key): the terminal is as it was
// found while the program stands still; once continued, raw mode and the kitty flags are
// back, the reader says Redraw and single keys are read again.
TEST(TerminalKeys, StopPutsTheTerminalBackAndContinueSetsTheKeyModeAgain) {
    struct Case {
        const char* what;
        bool kitty;
        const char* press;  // A down
        const char* stop;   // the Ctrl-Z key; nullptr for SIGTSTP
        const char* next;   // D down
    };
    const Case cases[] = {
        {"SIGTSTP", false, "a", nullptr, "d"},
        {"Ctrl-Z key", false, "a", "\x1a", "d"},
        {"SIGTSTP, kitty protocol", true, "\x1b[97u", nullptr, "\x1b[100u"},
        {"Ctrl-Z key, kitty protocol", true, "\x1b[97u", "\x1b[122;5u", "\x1b[100u"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PtyPair pty;
        ASSERT_GE(pty.master, 0);
        const termios found = pty.mode();
        const pid_t pid = start_job(pty, redraw_after_stop);
        ASSERT_TRUE(pty.read_until("\x1b[c"));
        pty.type((c.kitty ? kitty_answer : plain_answer) + c.press);
        if (c.kitty) {
            ASSERT_TRUE(pty.read_until("\x1b[>11u"));
        }
        ASSERT_TRUE(pty.read_until("[held]"));
        if (c.stop)
            pty.type(c.stop);
        else
            kill(pid, SIGTSTP);
        ASSERT_TRUE(job_stops(pid));
        if (c.kitty) {
            EXPECT_TRUE(pty.read_until("\x1b[<u"));
        }
        EXPECT_TRUE(pty.read_until("\x1b[?25h"));
        EXPECT_TRUE(same_mode(pty.mode(), found));
        kill(pid, SIGCONT);
        if (c.kitty) {
            EXPECT_TRUE(pty.read_until("\x1b[>11u"));
        }
        ASSERT_TRUE(pty.read_until("[redraw]"));
        EXPECT_FALSE(pty.mode().c_lflag & (ICANON | ECHO));
        pty.type(c.next);
        EXPECT_EQ(job_exit_status(pid), 0);
        EXPECT_TRUE(same_mode(pty.mode(), found));
    }
}

}  // namespace
}  // namespace numbrook
