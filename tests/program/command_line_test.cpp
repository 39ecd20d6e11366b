// The command line: what each argument list asks for, and the texts printed for it.
#include "numbrook/program/command_line.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace numbrook {
namespace {

const std::string usage =
    "Usage: numbrook [--no-history]\n"
    "       numbrook stats [--since DATE] [--json | --csv]\n"
    "       numbrook import FILE...\n"
    "       numbrook coach [--questions N | --minutes M] [--ops OPS] [--range LO HI]\n"
    "                      [--target SECONDS]\n"
    "       numbrook sprint [--seconds N] [--ops OPS] [--range LO HI] [--daily]\n"
    "       numbrook --help | --version\n"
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
    EXPECT_EQ(c.text.rfind("Usage: numbrook [--no-history]\n", 0), 0u) << c.text;
    for (const char* part :
         {"\n      --help     display this help and exit\n",
          "\n      --version  output version information and exit\n",
          "$NUMBROOK_HOME, else $XDG_DATA_HOME/numbrook, else "
          "~/.local/share/numbrook",
          "\n      --no-history  play without recording games in the history\n", "\n  stats ",
          "\n      --since DATE ", "\n      --json ", "\n      --csv ", "\n  import FILE...",
          "\n  coach ", "\n      --questions N ", "\n      --minutes M ", "\n      --ops OPS ",
          "\n      --range LO HI ", "\n      --target SECONDS ", "\n  sprint ",
          "\n      --seconds N ", "\n      --daily ", "\nFull documentation: man 6 numbrook\n"})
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
        {{"--no-history", "x"}, "x"},
        {{"--no-history", "--no-history"}, "--no-history"},
        {{"Stats"}, "Stats"},
        {{"stats", "--html"}, "--html"},
        {{"stats", "--json", "x"}, "x"},
    };
    for (const MisuseCase& m : cases) {
        SCOPED_TRACE(m.named);
        const CommandLine c = read_command_line(m.args);
        EXPECT_EQ(c.request, Request::Misuse);
        EXPECT_EQ(c.status, 2);
        EXPECT_EQ(c.text, "numbrook: unexpected argument '" + m.named + "'\n" + usage);
    }
}

TEST(CommandLine, NoHistoryPlaysWithoutRecording) {
    const CommandLine c = read_command_line({"--no-history"});
    EXPECT_EQ(c.request, Request::Play);
    EXPECT_FALSE(c.record_history);
    EXPECT_TRUE(read_command_line({}).record_history);
}

TEST(CommandLine, StatsTakesASinceDateAndOneForm) {
    struct Case {
        std::vector<std::string> args;
        std::optional<std::int64_t> since;
        ReportFormat format;
    };
    const std::int64_t day = 20513;  // 2026-03-01
    for (const Case& c : {
             Case{{"stats"}, std::nullopt, ReportFormat::Terminal},
             Case{{"stats", "--json"}, std::nullopt, ReportFormat::Json},
             Case{{"stats", "--csv", "--since", "2026-03-01"}, day, ReportFormat::Csv},
             Case{{"stats", "--since=2026-03-01", "--json", "--json"}, day, ReportFormat::Json},
         }) {
        const CommandLine l = read_command_line(c.args);
        EXPECT_EQ(l.request, Request::Stats);
        EXPECT_EQ(l.since, c.since);
        EXPECT_EQ(l.format, c.format);
    }
}

TEST(CommandLine, StatsAndImportMisuse) {
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    for (const Case& c : {
             Case{{"stats", "--since"}, "--since needs a date (YYYY-MM-DD)"},
             Case{{"stats", "--since", "2026-02-30"}, "invalid date '2026-02-30' (YYYY-MM-DD)"},
             Case{{"stats", "--since", "26-3-1"}, "invalid date '26-3-1' (YYYY-MM-DD)"},
             Case{{"stats", "--since=\x1b"}, "invalid date '?' (YYYY-MM-DD)"},
             Case{{"stats", "--json", "--csv"}, "--json and --csv cannot go together"},
             Case{{"import"}, "import needs at least one FILE"},
         }) {
        const CommandLine l = read_command_line(c.args);
        EXPECT_EQ(l.request, Request::Misuse);
        EXPECT_EQ(l.status, 2);
        EXPECT_EQ(l.text, "numbrook: " + c.message + "\n" + usage);
    }
}

TEST(CommandLine, ImportTakesEveryFileInOrder) {
    const CommandLine c = read_command_line({"import", "b.json", "--help", "a.txt"});
    EXPECT_EQ(c.request, Request::Import);
    EXPECT_EQ(c.files, (std::vector<std::string>{"b.json", "--help", "a.txt"}));
}

}  // namespace
}  // namespace numbrook
