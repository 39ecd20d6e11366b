// The built program started in an empty folder, through pipes.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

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

// Ctrl-C at a prompt: the program is waiting for a line when the interrupt arrives.
TEST(Process, InterruptAtAPromptEndsWithStatusZero) {
    TempDir dir;
    dir.write("data/user_data.txt", test_profile);
    int in[2], out[2];
    ASSERT_EQ(pipe(in), 0);
    ASSERT_EQ(pipe(out), 0);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        dup2(in[0], 0);
        dup2(out[1], 1);
        close(in[1]);
        close(out[0]);
        if (chdir(dir.path().c_str()) != 0) _exit(126);
        execl(NUMBROOK_BINARY, NUMBROOK_BINARY, static_cast<char*>(nullptr));
        _exit(127);
    }
    close(in[0]);
    close(out[1]);
    // Wait until the title menu's prompt has been written, then interrupt.
    std::string seen;
    char buf[4096];
    while (seen.find("V.0.4.23 Alpha") == std::string::npos ||
           seen.compare(seen.size() - 3, 3, ">> ") != 0) {
        ssize_t n = read(out[0], buf, sizeof buf);
        ASSERT_GT(n, 0) << seen;
        seen.append(buf, static_cast<std::size_t>(n));
    }
    kill(pid, SIGINT);
    while (read(out[0], buf, sizeof buf) > 0) {
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    close(in[1]);
    close(out[0]);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
}  // namespace numbrook::testing
