// The built program on a pseudo-terminal at the Customize Account screen: a new name
// confirmed there is written to the profile however the program ends before the screen is
// left.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include "process/pty_support.hpp"
#include "support/doubles.hpp"

namespace numbrook::testing {
namespace {

TEST(AccountProcess, ConfirmedNameIsWrittenWhenTheProgramIsEnded) {
    struct Case {
        const char* what;
        int sig;            // 0: the bytes below typed instead
        const char* typed;  // Ctrl-C or Ctrl-D at the terminal
    };
    const Case cases[] = {
        {"Ctrl-C", 0, "\x03"},
        {"Ctrl-D (end of input)", 0, "\x04"},
        {"SIGHUP", SIGHUP, nullptr},
        {"SIGTERM", SIGTERM, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        dir.write("data/user_data.txt", std::string(test_profile) + "kept line");
        PtyProgram p(dir.path());
        const termios before = p.mode();
        ASSERT_TRUE(p.wait_for("V.0.4.23 Alpha")) << p.output();
        p.send("c\n");
        ASSERT_TRUE(p.wait_for("(c) - Customize Account")) << p.output();
        p.send("c\n");
        ASSERT_TRUE(p.wait_for("(n) - Change Name")) << p.output();
        p.send("n\n");
        ASSERT_TRUE(p.wait_for("Change the name to : ")) << p.output();
        p.send("Zed\n");
        ASSERT_TRUE(p.wait_for("( Zed ) ( Yes 1 | No 0 ) : ")) << p.output();
        p.send("1\n");
        ASSERT_TRUE(p.wait_for("(n) - Change Name")) << p.output();
        ASSERT_TRUE(p.wait_for(">> ")) << p.output();
        if (c.sig)
            p.signal(c.sig);
        else
            p.send(c.typed);
        const int status = p.finish();
        ASSERT_TRUE(WIFEXITED(status)) << status;
        EXPECT_EQ(WEXITSTATUS(status), 0);
        EXPECT_TRUE(same_mode(p.mode(), before));
        EXPECT_EQ(dir.read("data/user_data.txt"),
                  "Zed\n0\nThailand\n255;255;255\n0;0;0\nkept line");
    }
}

}  // namespace
}  // namespace numbrook::testing
