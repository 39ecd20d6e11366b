// The built program at a terminal during a game: keys typed before a question is shown are
// no answer to it, Ctrl-C during the countdown ends the program at once, and leaving by
// Ctrl-C or end of input leaves the cursor on a new line.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include "numbrook/records/default_data.hpp"
#include "process/pty_support.hpp"
#include "support/doubles.hpp"

namespace numbrook::testing {
namespace {

struct TerminalGame : ::testing::Test {
    TempDir dir;
    TerminalGame() {
        dir.write("data/user_data.txt", test_profile);
        std::string settings(default_setting_json());
        settings.replace(settings.find("1.5"), 3, "0");  // no pause after the last round
        dir.write("data/setting.json", settings);
    }
    // From the title menu into a game of two rounds of 4 + 4.
    void start_game(PtyProgram& p) {
        ASSERT_TRUE(p.wait_for("V.0.4.23 Alpha")) << p.output();
        p.send("s\n2\n4\n04\nq1 2\ns\n");
        ASSERT_TRUE(p.wait_for("Get ready")) << p.output();
    }
};

// "7" and Enter during the countdown, and a second Enter right after an answer, are dropped:
// each question takes only what is typed once it is shown.
TEST_F(TerminalGame, KeysTypedBeforeAQuestionAreNoAnswer) {
    PtyProgram p(dir.path());
    const termios before = p.mode();
    ASSERT_NO_FATAL_FAILURE(start_game(p));
    p.send("7\n");
    ASSERT_TRUE(p.wait_for("Round 1 :\r\n4 + 4 = ?? ")) << p.output();
    p.send("8\n\n");
    ASSERT_TRUE(p.wait_for("Round 2 :\r\n4 + 4 = ?? ")) << p.output();
    p.send("8\n");
    ASSERT_TRUE(p.wait_for("Score         : 3/3 Perfect!!")) << p.output();
    EXPECT_EQ(p.output().find("Wrong!!"), std::string::npos) << p.output();
    p.send("\x03");
    const int status = p.finish();
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_TRUE(same_mode(p.mode(), before));
}

// Ctrl-C during the countdown: the program ends there, on a new line, without a question
// and without a round, points or a file written.
TEST_F(TerminalGame, CtrlCDuringTheCountdownEndsAtOnce) {
    PtyProgram p(dir.path());
    const termios before = p.mode();
    ASSERT_NO_FATAL_FAILURE(start_game(p));
    const std::size_t from = p.seen();
    p.send("\x03");
    const int status = p.finish();
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
    const std::string after = p.output().substr(from);
    for (const char* text : {"GO!!", "Round", "Score"})
        EXPECT_EQ(after.find(text), std::string::npos) << text << "\n" << after;
    EXPECT_TRUE(after.ends_with("^C\r\n")) << after;
    EXPECT_TRUE(same_mode(p.mode(), before));
    EXPECT_EQ(dir.read("data/user_data.txt"), test_profile);
}

// Ctrl-C or end of input (Ctrl-D) at a prompt: the terminal shows the prompt (and "^C"), and
// the program's last byte ends that line, so the shell's prompt starts on a line of its own.
TEST_F(TerminalGame, LeavingEndsTheLine) {
    struct Case {
        const char* key;
        const char* ending;  // the last bytes on the terminal
    };
    const Case cases[] = {{"\x03", ">> ^C\r\n"}, {"\x04", ">> \r\n"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ending);
        PtyProgram p(dir.path());
        ASSERT_TRUE(p.wait_for("V.0.4.23 Alpha\r\n")) << p.output();
        ASSERT_TRUE(p.wait_for(">> ")) << p.output();
        p.send(c.key);
        const int status = p.finish();
        ASSERT_TRUE(WIFEXITED(status)) << status;
        EXPECT_EQ(WEXITSTATUS(status), 0);
        EXPECT_TRUE(p.output().ends_with(c.ending)) << p.output().substr(p.seen());
    }
}

}  // namespace
}  // namespace numbrook::testing
