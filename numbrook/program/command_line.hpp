// The command line: no arguments plays (--no-history: without recording); `stats` prints the
// progress report, `import` adds saved games to the history; --help and --version print a
// text and exit; anything else is a usage error.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace numbrook {

enum class Request { Play, Help, Version, Stats, Import, Misuse };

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
};

// Reads the arguments after the program's name.
CommandLine read_command_line(const std::vector<std::string>& args);

}  // namespace numbrook
