// The built program on a pseudo-terminal: the colour editor reads real key presses, and the
// terminal is left in the mode it was found in, however the editor ends.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include "process/pty_support.hpp"
#include "support/doubles.hpp"

namespace numbrook::testing {
namespace {

// The terminal's queries when the editor first reads keys: kitty flags, device attributes.
const std::string queries = "\x1b[?u\x1b[c";
const std::string device_answer = "\x1b[?62;22c";

// From the title menu to the colour editor of the foreground colour, in raw mode.
void open_editor(PtyProgram& p, const std::string& answer) {
    ASSERT_TRUE(p.wait_for("V.0.4.23 Alpha")) << p.output();
    p.send("c\n");
    ASSERT_TRUE(p.wait_for("(c) - Customize Account")) << p.output();
    p.send("c\n");
    ASSERT_TRUE(p.wait_for("(2) - Background Color #000000")) << p.output();
    p.send("1\n");
    ASSERT_TRUE(p.wait_for(queries)) << p.output();
    const termios raw = p.mode();
    EXPECT_FALSE(raw.c_lflag & ICANON);
    EXPECT_FALSE(raw.c_lflag & ECHO);
    p.send(answer);
}

// From the Customize Account screen back out of the program, which ends with status 0 and
// the terminal in the mode it had before.
void leave_program(PtyProgram& p, const termios& before) {
    p.send("x\n");
    ASSERT_TRUE(p.wait_for("(c) - Customize Account")) << p.output();
    p.send("x\n");
    ASSERT_TRUE(p.wait_for("V.0.4.23 Alpha")) << p.output();
    quit_from_title(p, before);
}

struct PtyTest : ::testing::Test {
    TempDir dir;
    PtyTest() { dir.write("data/user_data.txt", test_profile); }
};

// Without the kitty protocol each key read is a press and a release; upper case is Shift.
TEST_F(PtyTest, KeysChangeTheColourAndTheTerminalIsRestored) {
    PtyProgram p(dir.path());
    const termios before = p.mode();
    ASSERT_NO_FATAL_FAILURE(open_editor(p, device_answer));
    // Red down twice by 8, green row, step 16, green down by 16, accept.
    p.send("aasDau");
    ASSERT_TRUE(p.wait_for("(1) - Foreground Color #efefff")) << p.output();
    EXPECT_TRUE(same_mode(p.mode(), before));
    ASSERT_NO_FATAL_FAILURE(leave_program(p, before));
    EXPECT_EQ(dir.read("data/user_data.txt"), "Tester\n0\nThailand\n239;239;255\n0;0;0\n");
    EXPECT_EQ(p.output().find("\x1b[>"), std::string::npos);  // no kitty flags pushed
}

// With the kitty protocol, flags are pushed and popped, and events say press, repeat, release.
TEST_F(PtyTest, KittyProtocolEvents) {
    PtyProgram p(dir.path());
    const termios before = p.mode();
    ASSERT_NO_FATAL_FAILURE(open_editor(p, "\x1b[?0u" + device_answer));
    ASSERT_TRUE(p.wait_for("\x1b[>11u")) << p.output();
    p.send(
        "\x1b[57441;2u"    // Shift down
        "\x1b[100;2u"      // D down with Shift: step 16
        "\x1b[100;2:3u"    // D up
        "\x1b[57441;1:3u"  // Shift up
        "\x1b[115u"        // S down: green row
        "\x1b[115;1:3u"    // S up
        "\x1b[97u"         // A down: green - 16
        "\x1b[97;1:2u"     // A repeats: green - 16 again
        "\x1b[97;1:3u"     // A up
        "\x1b[117u");      // U down: accept
    ASSERT_TRUE(p.wait_for("\x1b[<u")) << p.output();
    ASSERT_TRUE(p.wait_for("(1) - Foreground Color #ffdfff")) << p.output();
    EXPECT_TRUE(same_mode(p.mode(), before));
    ASSERT_NO_FATAL_FAILURE(leave_program(p, before));
    EXPECT_EQ(dir.read("data/user_data.txt"), "Tester\n0\nThailand\n255;223;255\n0;0;0\n");
}

// Ctrl-C (as a key or a signal), SIGTERM and SIGHUP inside the editor: the terminal is
// restored and the program ends cleanly, the profile untouched.
TEST_F(PtyTest, InterruptedEditorRestoresTheTerminal) {
    struct Case {
        const char* what;
        int sig;  // 0: the Ctrl-C key instead of a signal
    };
    const Case cases[] = {
        {"Ctrl-C key", 0},
        {"SIGINT", SIGINT},
        {"SIGTERM", SIGTERM},
        {"SIGHUP", SIGHUP},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PtyProgram p(dir.path());
        const termios before = p.mode();
        ASSERT_NO_FATAL_FAILURE(open_editor(p, device_answer));
        p.send("a");
        ASSERT_TRUE(p.wait_for("247 | f7")) << p.output();
        if (c.sig)
            p.signal(c.sig);
        else
            p.send("\x03");
        const int status = p.finish();
        ASSERT_TRUE(WIFEXITED(status)) << status;
        EXPECT_EQ(WEXITSTATUS(status), 0);
        EXPECT_TRUE(same_mode(p.mode(), before));
        EXPECT_TRUE(p.output().ends_with("\x1b[?25h") || p.output().ends_with("\n"))
            << p.output().substr(p.output().size() - 20);
        EXPECT_EQ(dir.read("data/user_data.txt"), test_profile);
    }
}

// Stopped in the editor (SIGTSTP, or Ctrl-Z read as a key, as a shell's job): the terminal is
// as it was found while the program stands still; once continued, the editor is drawn again
// and reads single keys (an arrow moves the channel instead of showing as ^[[C), and the
// terminal is left as it was found.
TEST_F(PtyTest, StopAndContinueInTheEditor) {
    struct Case {
        const char* what;
        bool kitty;
        const char* stop;  // the Ctrl-Z key; nullptr for SIGTSTP
    };
    const Case cases[] = {
        {"SIGTSTP", false, nullptr},
        {"Ctrl-Z key", false, "\x1a"},
        {"SIGTSTP, kitty protocol", true, nullptr},
        {"Ctrl-Z key, kitty protocol", true, "\x1b[122;5u"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PtyProgram p(dir.path(), PtyProgram::Start::Job);
        const termios before = p.mode();
        ASSERT_NO_FATAL_FAILURE(
            open_editor(p, c.kitty ? "\x1b[?0u" + device_answer : device_answer));
        if (c.kitty) {
            ASSERT_TRUE(p.wait_for("\x1b[>11u")) << p.output();
        }
        p.send(c.kitty ? "\x1b[97u\x1b[97;1:3u" : "a");  // red down by 8
        ASSERT_TRUE(p.wait_for("247 | f7")) << p.output();
        if (c.stop)
            p.send(c.stop);
        else
            p.signal(SIGTSTP);
        ASSERT_TRUE(p.wait_stopped()) << p.output();
        if (c.kitty) {
            EXPECT_TRUE(p.wait_for("\x1b[<u")) << p.output();
        }
        EXPECT_TRUE(p.wait_for("\x1b[?25h")) << p.output();
        EXPECT_TRUE(same_mode(p.mode(), before));
        p.signal(SIGCONT);
        if (c.kitty) {
            EXPECT_TRUE(p.wait_for("\x1b[>11u")) << p.output();
        }
        ASSERT_TRUE(p.wait_for("\x1b[H\x1b[J\x1b[?25l\r\nColor Editor")) << p.output();
        ASSERT_TRUE(p.wait_for("247 | f7")) << p.output();
        EXPECT_FALSE(p.mode().c_lflag & (ICANON | ECHO));
        p.send(c.kitty ? "\x1b[1;1:1C\x1b[1;1:3C" : "\x1b[C");  // red up by 8
        ASSERT_TRUE(p.wait_for("255 | ff")) << p.output();
        p.send(c.kitty ? "\x1b[117u" : "u");
        ASSERT_TRUE(p.wait_for("(1) - Foreground Color #ffffff")) << p.output();
        EXPECT_EQ(p.output().find("^["), std::string::npos);
        EXPECT_TRUE(same_mode(p.mode(), before));
        ASSERT_NO_FATAL_FAILURE(leave_program(p, before));
    }
}

// A paste of 64 KiB of keys: each key is acted on, but the editor is drawn a bounded number
// of times (once per key, it printed hundreds of megabytes).
TEST_F(PtyTest, PasteIsDrawnABoundedNumberOfTimes) {
    PtyProgram p(dir.path());
    const termios before = p.mode();
    ASSERT_NO_FATAL_FAILURE(open_editor(p, device_answer));
    const std::size_t from = p.output().size();
    std::string paste;
    for (int i = 0; i < 32767; ++i) paste += "ad";  // red down and up by 8
    paste += "aa";                                  // red down by 16
    p.send(paste + "u");
    ASSERT_TRUE(p.wait_for("(1) - Foreground Color #efffff")) << p.output().substr(from, 2000);
    std::size_t drawings = 0;
    for (std::size_t at = p.output().find("Color Editor", from); at != std::string::npos;
         at = p.output().find("Color Editor", at + 1))
        ++drawings;
    EXPECT_LE(drawings, 64u) << "for " << paste.size() << " keys";
    ASSERT_NO_FATAL_FAILURE(leave_program(p, before));
}

}  // namespace
}  // namespace numbrook::testing
