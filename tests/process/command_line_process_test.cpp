// The built program's command line: --help and --version print and exit without touching the
// folder; anything else is a usage error on standard error with status 2.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "process/process_support.hpp"
#include "support/doubles.hpp"

namespace numbrook::testing {
namespace {

TEST(CommandLineProcess, HelpAndVersionPrintOnStandardOutputAndLeaveTheFolderAlone) {
    struct Case {
        const char* arg;
        const char* starts;
    };
    for (const Case& c : {Case{"--help", "Usage: numbrook [--no-history]\n"},
                          Case{"--version", "numbrook 0.4.23\n"}}) {
        SCOPED_TRACE(c.arg);
        TempDir dir;
        // The typed lines leave the title menu and confirm, so a program that wrongly started the
        // game would still end instead of waiting for input.
        ProcessResult r = run_program(dir.path(), {c.arg}, "x\n1\n");
        EXPECT_EQ(r.status, 0);
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test and more text may follow.
        EXPECT_EQ(r.output.rfind(c.starts, 0), 0u) << r.output;
        EXPECT_EQ(r.error, "");
        EXPECT_FALSE(dir.exists("data"));
        EXPECT_FALSE(dir.exists("saves"));
    }
}

TEST(CommandLineProcess, AnyOtherArgumentIsAUsageErrorWithStatusTwo) {
    // An unknown option, two options that are valid only alone, and an empty argument.
    for (const std::vector<std::string>& args :
         std::vector<std::vector<std::string>>{{"--play"}, {"--help", "--version"}, {""}}) {
        SCOPED_TRACE(args[0]);
        TempDir dir;
        ProcessResult r = run_program(dir.path(), args, "x\n1\n");
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.output, "");
        // The leading line break requires the usage text to begin a new line after something else.
        EXPECT_NE(r.error.find("\nUsage: numbrook [--no-history]\n"), std::string::npos) << r.error;
        EXPECT_FALSE(dir.exists("data"));
    }
}

TEST(CommandLineProcess, AVersionThatCannotBeWrittenFails) {
    // Opening /dev/full succeeds but writes to it fail with ENOSPC; the quotes keep a path with
    // spaces one shell word.
    const std::string cmd = std::string("'") + NUMBROOK_BINARY + "' --version > /dev/full";
    const int rc = std::system(cmd.c_str());
    ASSERT_TRUE(rc != -1 && WIFEXITED(rc));
    EXPECT_EQ(WEXITSTATUS(rc), 1);
}

}  // namespace
}  // namespace numbrook::testing
