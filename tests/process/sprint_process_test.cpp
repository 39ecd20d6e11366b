// The built program's sprint: at a terminal, answers taken without Enter and the next question
// shown at once, the end, Ctrl-C, a stop that holds the clock, colours as the terminal and
// NO_COLOR ask; from a pipe an exact transcript of fixed draws; a wrong flag.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <thread>

#include "numbrook/game/coach_fact.hpp"
#include "numbrook/platform/disk_files.hpp"
#include "numbrook/records/history.hpp"
#include "process/process_support.hpp"
#include "process/pty_support.hpp"
#include "support/doubles.hpp"

namespace numbrook::testing {
namespace {

const std::vector<std::string> ten_seconds = {"sprint", "--seconds", "10"};

// An environment variable set (or unset, with nullptr) while it lives, for the programs
// started meanwhile.
class SprintEnv {
  public:
    SprintEnv(const char* name, const char* value) : name_(name) {
        const char* found = std::getenv(name);
        if (found) was_ = found;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~SprintEnv() {
        if (was_)
            setenv(name_, was_->c_str(), 1);
        else
            unsetenv(name_);
    }
    SprintEnv(const SprintEnv&) = delete;
    SprintEnv& operator=(const SprintEnv&) = delete;

  private:
    const char* name_;
    std::optional<std::string> was_;
};

// The race's line read as plain text.
struct PlainRace {
    SprintEnv no_color{"NO_COLOR", "1"};
};

// Reads the race's line up to the question after "Score N   " and answers it, without Enter.
void answer_question(PtyProgram& p, int score) {
    ASSERT_TRUE(p.wait_for("Score " + std::to_string(score) + "   ")) << p.output();
    const std::size_t from = p.seen();
    ASSERT_TRUE(p.wait_for(" = ")) << p.output();
    const std::string text = p.output().substr(from, p.seen() - 3 - from);
    const std::size_t sign = text.find(' ');
    const std::optional<Operation> op =
        operation_of_sign(text.substr(sign + 1, text.rfind(' ') - sign - 1));
    ASSERT_TRUE(op) << text;
    const std::optional<std::string> answer =
        fact_answer({*op, text.substr(0, sign), text.substr(text.rfind(' ') + 1)});
    ASSERT_TRUE(answer) << text;
    p.send(*answer);
}

// The number a query on the folder's history gives; -1 without a history.
std::int64_t sprint_history_count(const std::string& folder, const std::string& sql) {
    DiskFiles files(folder);
    OpenedHistory opened = History::open(files, HistoryAccess::Read);
    if (!opened.history) return -1;
    const Result<std::int64_t> n = opened.history->database().query_int(sql);
    EXPECT_TRUE(n) << sql;
    return n ? *n : -1;
}

TEST(SprintProcess, AtATerminalEachAnswerIsTakenWithoutEnter) {
    const PlainRace plain;
    TempDir dir;
    PtyProgram p(dir.path(), PtyProgram::Start::Session, ten_seconds);
    const termios before = p.mode();
    ASSERT_TRUE(p.wait_for("Time left 10 s")) << p.output();
    // Single keys without echo, signals still on.
    EXPECT_EQ(p.mode().c_lflag & (ICANON | ECHO | ISIG), static_cast<tcflag_t>(ISIG));
    // Each answer brings the next question with no Enter typed.
    for (int score = 0; score < 4; ++score) ASSERT_NO_FATAL_FAILURE(answer_question(p, score));
    ASSERT_TRUE(p.wait_for("Score 4   ")) << p.output();
    ASSERT_TRUE(p.wait_for(" = ")) << p.output();
    ASSERT_TRUE(p.wait_for("Sprint: time is up\r\n")) << p.output();
    ASSERT_TRUE(p.wait_for("Score            : 4\r\nMisses           : 0\r\n")) << p.output();
    ASSERT_TRUE(p.wait_for("Best, this setup : 4  New best!\r\n")) << p.output();
    ASSERT_TRUE(p.wait_for("[r] Race again   [q] Leave\r\n>> ")) << p.output();
    p.send("q");
    const int status = p.finish();
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_TRUE(same_mode(p.mode(), before));
    EXPECT_TRUE(p.output().ends_with(">> q\r\n")) << p.output();
    // In the history, and in the report's JSON, as a sprint.
    EXPECT_EQ(sprint_history_count(dir.path(),
                                   "SELECT count(*) FROM rounds WHERE right = 1 AND "
                                   "thinking BETWEEN 0 AND seconds"),
              4);
    const ProcessResult stats = run_program(dir.path(), {"stats", "--json"}, "");
    EXPECT_EQ(stats.status, 0);
    EXPECT_NE(stats.output.find("\"sessions_by_kind\": {\"classic\": 0, \"coach\": 0, "
                                "\"sprint\": 1}"),
              std::string::npos)
        << stats.output;
    EXPECT_NE(stats.output.find("\"questions\": 4, \"right\": 4"), std::string::npos);
}

// Ctrl-C ends the race with what was answered: shown, recorded as unfinished, no best, and the
// terminal as it was.
TEST(SprintProcess, CtrlCEndsTheRaceWithTheResultSoFar) {
    const PlainRace plain;
    TempDir dir;
    PtyProgram p(dir.path(), PtyProgram::Start::Session, {"sprint", "--seconds", "60"});
    const termios before = p.mode();
    for (int score = 0; score < 2; ++score) ASSERT_NO_FATAL_FAILURE(answer_question(p, score));
    ASSERT_TRUE(p.wait_for("Score 2   ")) << p.output();
    p.send("1\x03");
    ASSERT_TRUE(p.wait_for("Sprint: ended early\r\n")) << p.output();
    ASSERT_TRUE(p.wait_for("Score            : 2\r\n")) << p.output();
    ASSERT_TRUE(p.wait_for("Ended early: no best is set.\r\n")) << p.output();
    const int status = p.finish();
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_TRUE(same_mode(p.mode(), before));
    EXPECT_EQ(p.output().find("[r] Race again"), std::string::npos);
    EXPECT_EQ(sprint_history_count(dir.path(),
                                   "SELECT count(*) FROM sprints WHERE finished = 0 AND score = 2"),
              1);
}

// Stopped for longer than the whole race and continued: the terminal stands as it was found
// while stopped, then the line is drawn again and the race goes on, its clock held meanwhile.
TEST(SprintProcess, AStopHoldsTheClock) {
    const PlainRace plain;
    TempDir dir;
    PtyProgram p(dir.path(), PtyProgram::Start::Job, ten_seconds);
    const termios before = p.mode();
    ASSERT_NO_FATAL_FAILURE(answer_question(p, 0));
    ASSERT_TRUE(p.wait_for("Score 1   ")) << p.output();
    p.signal(SIGTSTP);
    ASSERT_TRUE(p.wait_stopped()) << p.output();
    EXPECT_TRUE(same_mode(p.mode(), before));
    std::this_thread::sleep_for(std::chrono::seconds(11));
    p.read_waiting();  // all that was written before the stop
    const std::size_t stopped_at = p.output().size();
    p.signal(SIGCONT);
    // The line drawn again once the program goes on (not one drawn before the stop).
    do {
        ASSERT_TRUE(p.wait_for("Time left")) << p.output();
    } while (p.seen() <= stopped_at);
    ASSERT_NO_FATAL_FAILURE(answer_question(p, 1));
    EXPECT_EQ(p.mode().c_lflag & (ICANON | ECHO), 0u);
    ASSERT_TRUE(p.wait_for("Score 2   ")) << p.output();
    EXPECT_EQ(p.output().find("time is up", stopped_at), std::string::npos) << p.output();
    p.signal(SIGINT);  // the terminal of a job started so signals nothing itself
    ASSERT_TRUE(p.wait_for("Score            : 2\r\n")) << p.output();
    const int status = p.finish();
    ASSERT_TRUE(WIFEXITED(status)) << status << p.output();
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_TRUE(same_mode(p.mode(), before));
}

// Colour sequences only where the terminal can show them and NO_COLOR does not forbid them.
TEST(SprintProcess, NoColourForADumbTerminalOrWithNoColor) {
    struct Case {
        const char* term;
        const char* no_color;  // nullptr: not set
        bool colour;
    };
    const Case cases[] = {
        {"xterm-256color", nullptr, true},
        {"dumb", nullptr, false},
        {"xterm-256color", "1", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.term) + (c.no_color ? " NO_COLOR" : ""));
        const SprintEnv term("TERM", c.term), no_color("NO_COLOR", c.no_color);
        TempDir dir;
        PtyProgram p(dir.path(), PtyProgram::Start::Session, ten_seconds);
        ASSERT_TRUE(p.wait_for(" = ")) << p.output();
        p.send("\x03");
        ASSERT_TRUE(p.wait_for("Sprint: ended early")) << p.output();
        p.finish();
        EXPECT_EQ(p.output().find('\x1b') != std::string::npos, c.colour) << p.output();
    }
}

// The fixed-clock program (a quarter second a reading, the draws of seed 1) races from a pipe:
// one line an answer, a wrong line a miss and the question again, a blank line asked again,
// then the end of input ends the race early.
TEST(SprintProcess, APipedRaceOfFixedDrawsGivesThisTranscript) {
    TempDir dir;
    dir.write(".input", "158\n85\n15\n14\n +034\n\n438\n");
    const std::string command = "cd '" + dir.path() + "' && cat .input | '" +
                                NUMBROOK_FIXED_CLOCK_BINARY +
                                "' sprint --seconds 10 > .output 2>&1";
    const int rc = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(rc) && WEXITSTATUS(rc) == 0) << rc;
    const std::string line =
        "Time left 10 s   Score 0   2 x 79 = "
        "Time left 10 s   Score 1   510 \u00f7 6 = "
        "Time left 10 s   Score 2   28 \u00f7 2 = "
        "Time left  9 s   Score 2   Missed 1   28 \u00f7 2 = "
        "Time left  9 s   Score 3   Missed 1   49 - 15 = "
        "Time left  9 s   Score 4   Missed 1   6 x 73 = "
        "Time left  9 s   Score 4   Missed 1   6 x 73 = "
        "Time left  8 s   Score 5   Missed 1   59 + 7 = ";
    EXPECT_EQ(dir.read(".output"),
              "Settings file data/setting.json was missing; created it with the defaults.\n"
              "\n"
              "Sprint\n"
              "===========================================\n"
              "+-x\u00f7, 10 s\n" +
                  line +
                  "\n"
                  "\n"
                  "Sprint: ended early\n"
                  "===========================================\n"
                  "Setup            : +-x\u00f7, 10 s\n"
                  "Score            : 5\n"
                  "Misses           : 1\n"
                  "Best, this setup : none yet\n"
                  "Best today       : none yet\n"
                  "Ended early: no best is set.\n"
                  "Answers a minute : 133.3\n"
                  "Median time      : - 0.25s   x 0.5s   \u00f7 0.25s\n"
                  "The slowest questions\n"
                  "  0.5s    2 x 79 = 158\n"
                  "  0.5s    28 \u00f7 2 = 14 (1 miss)\n"
                  "  0.5s    6 x 73 = 438\n"
                  "  0.25s   510 \u00f7 6 = 85\n"
                  "  0.25s   49 - 15 = 34\n"
                  "===========================================\n");
    EXPECT_EQ(sprint_history_count(dir.path(),
                                   "SELECT count(*) FROM sprints WHERE finished = 0 AND score = 5 "
                                   "AND misses = 1 AND seconds = 10 AND daily = 0"),
              1);
    EXPECT_EQ(
        sprint_history_count(dir.path(), "SELECT count(*) FROM rounds WHERE thinking IS NULL"), 6);
}

TEST(SprintProcess, AWrongFlagIsOneLineOnStandardErrorAndStatusTwo) {
    TempDir dir;
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"sprint", "--seconds", "5"},
          std::vector<std::string>{"sprint", "--colour"}}) {
        const ProcessResult r = run_program(dir.path(), args, "");
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.output, "");
        EXPECT_TRUE(r.error.starts_with("numbrook sprint: ")) << r.error;
        EXPECT_EQ(r.error.find('\n'), r.error.size() - 1) << r.error;
    }
    EXPECT_FALSE(dir.exists("data"));
}

}  // namespace
}  // namespace numbrook::testing
