// Numbrook: reads the command line, wires the real platform and runs the game.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "numbrook/platform/disk_files.hpp"
#include "numbrook/platform/https_client.hpp"
#include "numbrook/platform/std_console.hpp"
#include "numbrook/platform/system.hpp"
#include "numbrook/platform/system_random.hpp"
#include "numbrook/platform/terminal.hpp"
#include "numbrook/platform/terminal_keys.hpp"
#include "numbrook/program/coach_command.hpp"
#include "numbrook/program/command_line.hpp"
#include "numbrook/program/history_commands.hpp"
#include "numbrook/program/program.hpp"

namespace {

// Standard error as a console, for the problems of a command whose output is data.
class ErrorOutput : public numbrook::Console {
  public:
    void write(std::string_view text) override { std::fwrite(text.data(), 1, text.size(), stderr); }
    std::optional<std::string> read_line() override { return std::nullopt; }
};

// The report in colour: standard output is a terminal and NO_COLOR is unset or empty.
bool report_in_colour() {
    const char* no_color = std::getenv("NO_COLOR");
    return isatty(STDOUT_FILENO) == 1 && (no_color == nullptr || *no_color == '\0');
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
    const numbrook::CommandLine command = numbrook::read_command_line(args);
    const bool command_runs = command.request == numbrook::Request::Stats ||
                              command.request == numbrook::Request::Import ||
                              command.request == numbrook::Request::Coach;
    if (command.request != numbrook::Request::Play && !command_runs) {
        std::FILE* out = command.request == numbrook::Request::Misuse ? stderr : stdout;
        std::fputs(command.text.c_str(), out);
        // A help or version text that could not be written is a failure.
        return std::fflush(out) == 0 ? command.status : 1;
    }
    // First and last: the terminal and the signals, for everything built after it.
    numbrook::Terminal terminal;
    numbrook::StdConsole console(terminal);
    numbrook::SteadyClock clock(terminal, console);
    numbrook::SystemCalendar calendar;
    numbrook::SystemRandom random;
    numbrook::DiskFiles files(numbrook::current_path());
    numbrook::HttpsClient https;
    numbrook::TerminalKeys keys(terminal);
    numbrook::App app(numbrook::Seams{console, clock, calendar, random, files, https, keys});
    int status = 0;
    if (command.request == numbrook::Request::Stats) {
        ErrorOutput errors;
        status = numbrook::run_stats(app, command, report_in_colour(), errors);
    } else if (command.request == numbrook::Request::Import) {
        status = numbrook::run_import(app, command);
    } else if (command.request == numbrook::Request::Coach) {
        status = numbrook::run_coach(app, command);
    } else {
        status = numbrook::run(app, {.record_history = command.record_history});
    }
    console.flush();
    return status;
}
