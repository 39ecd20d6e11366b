// The built program at a terminal during a game: keys typed before a question is shown are
// no answer to it, Ctrl-C during the countdown ends the program at once, and leaving by
// Ctrl-C or end of input leaves the cursor on a new line. The coach reads an answer key by
// key, with its line editing, through a stop and back, timing its first key.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include "numbrook/platform/disk_files.hpp"
#include "numbrook/records/default_data.hpp"
#include "numbrook/records/history.hpp"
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

// A second Enter that comes once the next question is shown, within 0.3 s of it, is no answer
// to it: the question is shown again. The program of a clock that moves a quarter second at
// each reading makes the times exact: the first empty line comes 0.25 s after its question,
// the second 0.5 s after, an answer.
TEST_F(TerminalGame, ASecondEnterJustAfterTheQuestionIsNoAnswer) {
    PtyProgram p(dir.path(), PtyProgram::Start::Session, {}, NUMBROOK_FIXED_CLOCK_BINARY);
    const termios before = p.mode();
    ASSERT_TRUE(p.wait_for("V.0.4.23 Alpha")) << p.output();
    p.send("s\n2\n4\n04\nq1 2\ns\n");
    ASSERT_TRUE(p.wait_for("Round 1 :\r\n4 + 4 = ?? ")) << p.output();
    p.send("8\n");
    ASSERT_TRUE(p.wait_for("Round 2 :\r\n4 + 4 = ?? ")) << p.output();
    p.send("\n");
    ASSERT_TRUE(p.wait_for("\r\n4 + 4 = ?? ")) << p.output();
    p.send("\n");
    ASSERT_TRUE(p.wait_for("Wrong!!")) << p.output();
    EXPECT_EQ(p.output().find("Wrong!!"), p.output().rfind("Wrong!!"));
    EXPECT_NE(p.output().find("Correct!!"), std::string::npos);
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

// A coach session of one question, 2 + 2, at a terminal.
const std::vector<std::string> one_coach_question = {"coach", "--questions", "1", "--ops",
                                                     "+",     "--range",     "2", "2"};
constexpr const char* coach_question = "2 + 2 = ?? ";

// The number the query on the folder's history gives; -1 without a history.
std::int64_t history_count(const std::string& folder, const std::string& sql) {
    DiskFiles files(folder);
    std::unique_ptr<History> h = History::open(files, HistoryAccess::Read).history;
    if (!h) return -1;
    const Result<std::int64_t> n = h->database().query_int(sql);
    EXPECT_TRUE(n) << sql << ": " << outcome(n);
    return n.value_or(-1);
}

// Each case types its keys at the question: the terminal shows the line as it is edited, the
// line taken is the answer recorded, with its time to the first key, and the terminal is left
// in the mode it was found in.
TEST(TerminalCoach, AnAnswerIsEditedKeyByKey) {
    struct Case {
        const char* what;
        std::string keys;
        std::string shown;  // after the question
        const char* typed;  // the answer recorded; nullptr for none
    };
    const std::string backspace = "\x7f", ctrl_u = "\x15", ctrl_d = "\x04", erased = "\b \b";
    const std::string e_acute = "\xc3\xa9", left = "\x1b[D", up = "\x1bOA",
                      ctrl_right = "\x1b[1;5C";
    const Case cases[] = {
        {"Backspace erases a whole character", "3" + e_acute + backspace + backspace + "4\n",
         "3" + e_acute + erased + erased + "4\r\n", "4"},
        {"Ctrl-U erases the line", "98" + ctrl_u + "4 \n", "98" + erased + erased + "4 \r\n", "4 "},
        {"arrows do nothing", left + "4" + up + ctrl_right + "\n", "4\r\n", "4"},
        {"Ctrl-D on an empty line ends the input", ctrl_d, "\r\n", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        PtyProgram p(dir.path(), PtyProgram::Start::Session, one_coach_question);
        const termios before = p.mode();
        ASSERT_TRUE(p.wait_for(coach_question)) << p.output();
        // Single keys, signals still on.
        EXPECT_EQ(p.mode().c_lflag & (ICANON | ECHO | ISIG), static_cast<tcflag_t>(ISIG));
        p.send(c.keys);
        ASSERT_TRUE(p.wait_for(c.shown)) << p.output();
        EXPECT_EQ(p.output().substr(p.seen() - c.shown.size() - 11, 11), coach_question);
        ASSERT_TRUE(p.wait_for("Coach summary")) << p.output();
        const int status = p.finish();
        ASSERT_TRUE(WIFEXITED(status)) << status;
        EXPECT_EQ(WEXITSTATUS(status), 0);
        EXPECT_TRUE(same_mode(p.mode(), before));
        const bool answered = c.typed != nullptr;
        EXPECT_EQ(p.output().find("Median thinking") != std::string::npos, answered);
        EXPECT_EQ(history_count(dir.path(), "SELECT count(*) FROM rounds"), answered ? 1 : 0);
        if (answered) {
            EXPECT_EQ(
                history_count(dir.path(), "SELECT count(*) FROM rounds WHERE typed = '" +
                                              std::string(c.typed) +
                                              "' AND right = 1 AND thinking BETWEEN 0 AND seconds"),
                1);
        }
    }
}

// Stopped halfway through an answer and continued: the terminal stands in the mode found while
// the program is stopped; then the question and the keys typed so far are drawn again, and
// keys are read one by one as before.
TEST(TerminalCoach, AStopHalfwayThroughAnAnswer) {
    TempDir dir;
    PtyProgram p(dir.path(), PtyProgram::Start::Job, one_coach_question);
    const termios before = p.mode();
    ASSERT_TRUE(p.wait_for(coach_question)) << p.output();
    p.send("3");
    ASSERT_TRUE(p.wait_for("3")) << p.output();
    p.signal(SIGTSTP);
    ASSERT_TRUE(p.wait_stopped()) << p.output();
    EXPECT_TRUE(same_mode(p.mode(), before));
    p.signal(SIGCONT);
    ASSERT_TRUE(p.wait_for(std::string(coach_question) + "3")) << p.output();
    EXPECT_EQ(p.mode().c_lflag & (ICANON | ECHO), 0u);
    p.send(
        "\x7f"
        "4\n");
    ASSERT_TRUE(p.wait_for("\b \b4\r\n")) << p.output();
    ASSERT_TRUE(p.wait_for("Right")) << p.output();
    const int status = p.finish();
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_TRUE(same_mode(p.mode(), before));
}

// Keys typed ahead while the answer of a miss is typed are dropped before the next question
// is shown, never taken as its answer.
TEST(TerminalCoach, KeysTypedAheadAreNoAnswer) {
    TempDir dir;
    PtyProgram p(dir.path(), PtyProgram::Start::Session,
                 {"coach", "--questions", "2", "--ops", "+", "--range", "2", "3"});
    ASSERT_TRUE(p.wait_for(coach_question)) << p.output();
    p.send("5\n");
    ASSERT_TRUE(p.wait_for("  Type it: 2 + 2 = ")) << p.output();
    // The answer typed, and a line typed ahead of the next question in the same breath.
    p.send("4\n9\n");
    ASSERT_TRUE(p.wait_for("Question 2 of 2 :")) << p.output();
    ASSERT_TRUE(p.wait_for(" = ?? ")) << p.output();
    p.send("5\n");  // 2 + 3 and 3 + 2 alike
    ASSERT_TRUE(p.wait_for("Coach summary")) << p.output();
    const int status = p.finish();
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(history_count(dir.path(), "SELECT count(*) FROM rounds"), 2);
    EXPECT_EQ(history_count(dir.path(),
                            "SELECT count(*) FROM rounds WHERE number = 2 AND "
                            "typed = '5' AND right = 1"),
              1);
}

// Stopped twice while an answer is read key by key: each stop puts the terminal back as it was
// found (the stop handler is there again after the first), and each continue sets key mode
// again.
TEST(TerminalCoach, EveryStopPutsTheTerminalBack) {
    TempDir dir;
    PtyProgram p(dir.path(), PtyProgram::Start::Job, one_coach_question);
    const termios before = p.mode();
    ASSERT_TRUE(p.wait_for(coach_question)) << p.output();
    for (const char* typed : {"3", "9"}) {
        SCOPED_TRACE(std::string("after typing ") + typed);
        p.send(typed);
        ASSERT_TRUE(p.wait_for(typed)) << p.output();
        p.signal(SIGTSTP);
        ASSERT_TRUE(p.wait_stopped()) << p.output();
        EXPECT_TRUE(same_mode(p.mode(), before));
        p.signal(SIGCONT);
        ASSERT_TRUE(p.wait_for(coach_question)) << p.output();
        ASSERT_TRUE(p.wait_for(typed)) << p.output();
    }
    p.send(
        "\x15"
        "4\n");
    ASSERT_TRUE(p.wait_for("Coach summary")) << p.output();
    const int status = p.finish();
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_TRUE(same_mode(p.mode(), before));
    EXPECT_EQ(history_count(dir.path(), "SELECT count(*) FROM rounds WHERE typed = '4'"), 1);
}

// The right answer of the last question a + b shown.
std::string answer_shown(const std::string& out) {
    const std::size_t end = out.rfind(" = ?? ");
    const std::size_t start = out.rfind('\n', end) + 1;
    const std::string q = out.substr(start, end - start);
    const std::size_t plus = q.find(" + ");
    return std::to_string(std::stoi(q.substr(0, plus)) + std::stoi(q.substr(plus + 3)));
}

// Two answers typed together (read from the terminal at once) answer one question: the second
// is dropped with the rest of what was typed ahead, never taken as the next question's answer.
TEST(TerminalCoach, TwoAnswersTypedTogetherAnswerOneQuestion) {
    TempDir dir;
    PtyProgram p(dir.path(), PtyProgram::Start::Session,
                 {"coach", "--questions", "2", "--ops", "+", "--range", "2", "3"});
    ASSERT_TRUE(p.wait_for("Question 1 of 2 :")) << p.output();
    ASSERT_TRUE(p.wait_for(" = ?? ")) << p.output();
    const std::string first = answer_shown(p.output());
    p.send(first + "\n9\n");
    ASSERT_TRUE(p.wait_for("Question 2 of 2 :")) << p.output();
    ASSERT_TRUE(p.wait_for(" = ?? ")) << p.output();
    const std::string second = answer_shown(p.output());
    p.send(second + "\n");
    ASSERT_TRUE(p.wait_for("Coach summary")) << p.output();
    const int status = p.finish();
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(history_count(dir.path(), "SELECT count(*) FROM rounds"), 2);
    EXPECT_EQ(history_count(dir.path(), "SELECT count(*) FROM rounds WHERE right = 1"), 2);
    EXPECT_EQ(history_count(dir.path(), "SELECT count(*) FROM rounds WHERE typed = '9'"), 0);
}

}  // namespace
}  // namespace numbrook::testing
