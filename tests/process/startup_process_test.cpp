// The built program started in an empty folder, through pipes.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>

#include "process/process_support.hpp"
#include "support/doubles.hpp"

namespace numbrook::testing {
namespace {

TEST(Process, NewPlayerGoesThroughTheWizardAndExits) {
    TempDir dir;
    // Name, confirm, pause, country row 0 of page 1, confirm, pause, pause, then exit.
    ProcessResult r = run_program(dir.path(), "Ann\n1\n\n0\n1\n\n\nx\n1\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.output.find("Hello There! | Numbrook V.0.4.23"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("Okay, You choose Afghanistan"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("(c ,++) - Account | "), std::string::npos);
    EXPECT_EQ(r.output.substr(r.output.size() - 5), "Bye!\n");
    EXPECT_EQ(dir.read("data/user_data.txt"), "Ann\n0\nAfghanistan\n255;255;255\n0;0;0\n");
    EXPECT_TRUE(dir.exists("data/setting.json"));
    EXPECT_TRUE(dir.exists("saves"));
}

TEST(Process, EndOfInputAtAnyPromptEndsWithStatusZero) {
    TempDir dir;
    for (const char* input : {"", "Ann\n", "Ann\n1\n\n0\n"}) {
        SCOPED_TRACE(input);
        ProcessResult r = run_program(dir.path(), input);
        EXPECT_EQ(r.status, 0) << r.output;
    }
}

}  // namespace
}  // namespace numbrook::testing

namespace numbrook::testing {
namespace {

// Ctrl-C, SIGTERM or SIGHUP at a prompt: the program is waiting for a line when the signal
// arrives. The prompt must be on the screen by then (a program that waits for input first
// fails at once).
TEST(Process, InterruptAtAPromptEndsWithStatusZero) {
    TempDir dir;
    dir.write("data/user_data.txt", test_profile);
    for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(strsignal(sig));
        PipeProgram p(dir.path());
        ASSERT_TRUE(p.wait_for("V.0.4.23 Alpha")) << p.output();
        ASSERT_TRUE(p.wait_for(">> ")) << "the prompt was not shown before the read\n"
                                       << p.output();
        p.signal(sig);
        const int status = p.finish(false);  // its input stays open: the signal alone ends it
        ASSERT_TRUE(WIFEXITED(status)) << status;
        EXPECT_EQ(WEXITSTATUS(status), 0);
        EXPECT_TRUE(p.output().ends_with(">> \n")) << p.output();
        EXPECT_EQ(dir.read("data/user_data.txt"), test_profile);
    }
}

}  // namespace
}  // namespace numbrook::testing
