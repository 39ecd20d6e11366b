// The table of commands: the help and usage texts it makes, and the command line it reads
// (every flag of every row is taken, a flag of another row is not).
#include "numbrook/program/commands.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace numbrook {
namespace {

// The whole help, as players and scripts have read it.
const char* const whole_help =
    "Usage: numbrook [--no-history]\n"
    "       numbrook stats [--since DATE] [--json | --csv]\n"
    "       numbrook import FILE...\n"
    "       numbrook coach [--questions N | --minutes M] [--ops OPS] [--range LO HI]\n"
    "                      [--target SECONDS]\n"
    "       numbrook sprint [--seconds N] [--ops OPS] [--range LO HI] [--daily]\n"
    "       numbrook --help | --version\n"
    "Numbrook, a console game that drills mental arithmetic: timed questions over a\n"
    "number range you choose, live accuracy, combo and score, results with timing\n"
    "statistics and a player profile that levels up with every game.\n"
    "\n"
    "The game plays in the folder it is started in and keeps its files there:\n"
    "data/ (settings, profile, presets, country list, the history of games in\n"
    "data/history.sqlite3) and saves/ (saved games).\n"
    "The installed numbrook command starts it in the player's folder instead:\n"
    "$NUMBROOK_HOME, else $XDG_DATA_HOME/numbrook, else ~/.local/share/numbrook,\n"
    "created on first use.\n"
    "\n"
    "Every game that reaches its results is recorded in the history.\n"
    "      --no-history  play without recording games in the history\n"
    "\n"
    "Commands:\n"
    "  stats         the progress report: games and questions played, a calendar of\n"
    "                the last 12 weeks, times and accuracy per operation and operand\n"
    "                size, the trend of the last 30 games, personal bests per setup,\n"
    "                the slowest and the most missed questions\n"
    "      --since DATE  only games played on or after DATE (YYYY-MM-DD, local time)\n"
    "      --json        the report as one JSON document\n"
    "      --csv         one row per question instead of the report\n"
    "  import FILE...  adds saved games (JSON or text) to the history; a file\n"
    "                imported before is skipped\n"
    "  coach         today's practice of the facts you miss or answer slowly: the\n"
    "                facts due first (a model of your memory says when a fact is\n"
    "                no longer likely to come within the bar), then new ones, for\n"
    "                up to 10 minutes or until nothing is left; after a miss, the\n"
    "                right answer and its working, and you type it once; a fact\n"
    "                missed 3 times in a day is set aside until the next\n"
    "      --questions N     ask N questions\n"
    "      --minutes M       ask until M minutes have passed, reviewing facts early\n"
    "                        to fill them\n"
    "      --ops OPS         the operations, any of + - x / (default: those of the\n"
    "                        last game, or + and x)\n"
    "      --range LO HI     the numbers of every fact asked (default: the range of\n"
    "                        the last game, or 2 to 12)\n"
    "      --target SECONDS  the bar: a right answer within it is fluent (default\n"
    "                        3; remembered for the sessions after)\n"
    "  sprint        a race against the clock: as many questions as you answer in\n"
    "                the time, each taken the moment it is right (no Enter at a\n"
    "                terminal), then the score, your bests and the slowest\n"
    "                questions; r races again, q leaves\n"
    "      --seconds N    the race's length (default 120, from 10 to 3600)\n"
    "      --ops OPS      the operations, any of + - x / (default: all four)\n"
    "      --range LO HI  the numbers of + and x, the answers of - and / (default:\n"
    "                     2 to 100, and 2 to 12 for the first of x and the divisors)\n"
    "      --daily        the day's questions, the same for every player that day\n"
    "\n"
    "      --help     display this help and exit\n"
    "      --version  output version information and exit\n"
    "\n"
    "Exit status: 0 when the game or command ends, 1 when a command fails (import:\n"
    "some file could not be imported), 2 for an unexpected argument.\n"
    "Full documentation: man 6 numbrook\n";

TEST(Commands, TheHelpIsMadeFromTheTableByteForByte) {
    EXPECT_EQ(help_text(), whole_help);
    const CommandLine c = read_command_line({"--help"});
    EXPECT_EQ(c.text, whole_help);
    const std::string usage_part(whole_help, std::string_view(whole_help).find("Numbrook, a"));
    EXPECT_EQ(usage_lines(), usage_part);
}

TEST(Commands, EveryRowIsNamedOnceAndListedInTheHelpAndUsage) {
    const std::string help = help_text(), usage_part = usage_lines();
    std::set<std::string> names;
    ASSERT_FALSE(commands().empty());
    EXPECT_EQ(commands()[0].request, Request::Play);
    EXPECT_EQ(commands()[0].name, "");
    for (const Command& c : commands()) {
        SCOPED_TRACE(std::string(c.name));
        EXPECT_TRUE(names.insert(std::string(c.name)).second);
        EXPECT_EQ(&command_for(c.request), &c);
        EXPECT_NE(c.read, nullptr);
        EXPECT_NE(c.run, nullptr);
        if (!c.name.empty()) {
            EXPECT_NE(help.find("\n  " + std::string(c.name) + " "), std::string::npos);
            // A synopsis too long for a line goes on under it, so only its start is on the line.
            const std::string line = "\n       numbrook " + std::string(c.name);
            EXPECT_NE(usage_part.find(line + (c.synopsis().empty() ? "\n" : " ")),
                      std::string::npos);
        }
        for (const Flag& f : c.flags) {
            EXPECT_NE(help.find("\n      " + f.shown() + "  "), std::string::npos) << f.name;
            EXPECT_TRUE(f.name.starts_with("--")) << f.name;
        }
    }
}

// Arguments that the row's reader takes: each flag with values of the right form.
std::vector<std::string> sample_values(const Flag& f) {
    if (f.name == "--since") return {"2026-03-01"};
    if (f.name == "--ops") return {"+x"};
    if (f.name == "--range") return {"2", "12"};
    if (f.name == "--seconds") return {"60"};
    std::vector<std::string> values(f.value_count(), "3");
    return values;
}

TEST(Commands, EachRowTakesItsOwnFlagsAndRefusesAnother) {
    for (const Command& c : commands()) {
        for (const Flag& f : c.flags) {
            SCOPED_TRACE(std::string(c.name) + " " + std::string(f.name));
            std::vector<std::string> args;
            if (!c.name.empty()) args.emplace_back(c.name);
            args.emplace_back(f.name);
            for (const std::string& v : sample_values(f)) args.push_back(v);
            if (!c.operands.empty()) args.emplace_back("a.json");
            const CommandLine l = read_command_line(args);
            EXPECT_EQ(l.request, c.request) << l.text;
            // Without its values, a flag that takes some is a usage error.
            if (f.value_count() > 0 && c.operands.empty()) {
                args.resize(args.size() - f.value_count());
                EXPECT_EQ(read_command_line(args).request, Request::Misuse);
            }
        }
        for (const Command& other : commands())
            for (const Flag& f : other.flags) {
                if (c.flag(f.name) != nullptr || !c.operands.empty()) continue;
                std::vector<std::string> args;
                if (!c.name.empty()) args.emplace_back(c.name);
                args.emplace_back(f.name);
                const CommandLine l = read_command_line(args);
                EXPECT_EQ(l.request, Request::Misuse) << c.name << " " << f.name;
            }
    }
}

TEST(Commands, FlagsShowTheirValuesAndExclusiveOnesShareABracket) {
    const Command& stats = command_for(Request::Stats);
    EXPECT_EQ(stats.synopsis(), "[--since DATE] [--json | --csv]");
    EXPECT_EQ(command_for(Request::Import).synopsis(), "FILE...");
    EXPECT_EQ(command_for(Request::Play).synopsis(), "[--no-history]");
    const Flag* range = command_for(Request::Coach).flag("--range");
    ASSERT_NE(range, nullptr);
    EXPECT_EQ(range->value_count(), 2u);
    EXPECT_EQ(range->shown(), "--range LO HI");
    EXPECT_EQ(stats.flag("--json")->value_count(), 0u);
    EXPECT_EQ(stats.flag("--range"), nullptr);
}

}  // namespace
}  // namespace numbrook
