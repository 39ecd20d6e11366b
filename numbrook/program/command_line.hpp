// The command line: no arguments plays (--no-history: without recording); `stats` prints the
// progress report, `import` adds saved games to the history, `coach` runs a coach session,
// `sprint` races against the clock; --help and --version print a text and exit; anything else
// is a usage error.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "numbrook/game/game_config.hpp"
#include "numbrook/game/sprint.hpp"
#include "numbrook/text/numbers.hpp"

namespace numbrook {

enum class Request { Play, Help, Version, Stats, Import, Coach, Sprint, Misuse };

// The options of `numbrook coach`.
struct CoachOptions {
    std::optional<std::int64_t> questions;         // --questions N
    std::optional<double> minutes;                 // --minutes M
    std::vector<Operation> ops;                    // --ops: the operations in the order add, sub,
                                                   // mul, div; empty when not given
    std::optional<std::pair<Whole, Whole>> range;  // --range LO HI
    std::optional<double> target;                  // --target SECONDS

    // Field by field.
    bool operator==(const CoachOptions&) const = default;
};

// The form of the progress report.
enum class ReportFormat { Terminal, Json, Csv };

struct CommandLine {
    Request request = Request::Play;
    std::string text;  // printed for Help and Version (standard output), Misuse (standard error)
    int status = 0;    // the exit status when not playing: 0, or 2 for Misuse
    bool record_history = true;                    // Play: false with --no-history
    std::optional<std::int64_t> since;             // Stats: the first day reported (a day number)
    ReportFormat format = ReportFormat::Terminal;  // Stats
    std::vector<std::string> files;                // Import: the saved games, in order
    CoachOptions coach;                            // Coach
    SprintOptions sprint;                          // Sprint
};

// Reads the arguments after the program's name, through the table of commands.
CommandLine read_command_line(const std::vector<std::string>& args);

// An argument as it may be shown on a terminal: control characters become '?'.
std::string shown_argument(const std::string& arg);
// The operations named by a text of + - x / (also * and ÷), in the order add, sub, mul, div;
// nothing for any other text, or none named.
std::optional<std::vector<Operation>> operations_argument(const std::string& text);

// The help text and the usage lines (usage errors end with them), from the table of commands.
std::string help_text();
std::string usage_lines();

// The reading of each command's arguments (after its command word; all of them for the game),
// for its row in the table: nullopt when they are right, else the usage error's message.
std::optional<std::string> read_game_args(std::span<const std::string> args, CommandLine& c);
std::optional<std::string> read_stats_args(std::span<const std::string> args, CommandLine& c);
std::optional<std::string> read_import_args(std::span<const std::string> args, CommandLine& c);
std::optional<std::string> read_coach_args(std::span<const std::string> args, CommandLine& c);

}  // namespace numbrook
