// The built program started in an empty folder, through pipes.
#include <gtest/gtest.h>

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
