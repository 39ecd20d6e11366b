// The command line: what each argument list asks for, and the texts printed for it.
#include "numbrook/program/command_line.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace numbrook {
namespace {

const std::string usage =
    "Usage: numbrook [--help | --version]\n"
    "Try 'numbrook --help' for more information.\n";

TEST(CommandLine, NoArgumentsPlays) {
    const CommandLine c = read_command_line({});
    EXPECT_EQ(c.request, Request::Play);
    EXPECT_EQ(c.text, "");
}

TEST(CommandLine, VersionNamesTheProgramAndItsStage) {
    const CommandLine c = read_command_line({"--version"});
    EXPECT_EQ(c.request, Request::Version);
    EXPECT_EQ(c.status, 0);
    EXPECT_EQ(c.text, "numbrook 0.4.23\nStage: Alpha\n");
}

TEST(CommandLine, HelpStartsWithTheUsageAndListsBothOptions) {
    const CommandLine c = read_command_line({"--help"});
    EXPECT_EQ(c.request, Request::Help);
    EXPECT_EQ(c.status, 0);
    EXPECT_EQ(c.text.rfind("Usage: numbrook [--help | --version]\n", 0), 0u) << c.text;
    for (const char* part : {"\n      --help     display this help and exit\n",
                             "\n      --version  output version information and exit\n",
                             "$NUMBROOK_HOME, else $XDG_DATA_HOME/numbrook, else "
                             "~/.local/share/numbrook",
                             "\nFull documentation: man 6 numbrook\n"})
        EXPECT_NE(c.text.find(part), std::string::npos) << part;
}

struct MisuseCase {
    std::vector<std::string> args;
    std::string named;  // the argument that the message names, as shown
};

TEST(CommandLine, AnythingElseIsAUsageErrorNamingTheFirstUnexpectedArgument) {
    const std::vector<MisuseCase> cases = {
        {{"-h"}, "-h"},
        {{"--Help"}, "--Help"},
        {{"--help="}, "--help="},
        {{""}, ""},
        {{"play"}, "play"},
        {{"--help", "--version"}, "--version"},
        {{"--version", "--version"}, "--version"},
        {{"--help", "x", "y"}, "x"},
        {{"x", "--help"}, "x"},
        {{"\x1b[2J\x7f\ttab"}, "?[2J??tab"},
    };
    for (const MisuseCase& m : cases) {
        SCOPED_TRACE(m.named);
        const CommandLine c = read_command_line(m.args);
        EXPECT_EQ(c.request, Request::Misuse);
        EXPECT_EQ(c.status, 2);
        EXPECT_EQ(c.text, "numbrook: unexpected argument '" + m.named + "'\n" + usage);
    }
}

}  // namespace
}  // namespace numbrook
