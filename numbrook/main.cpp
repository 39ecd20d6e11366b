// Numbrook: reads the command line, wires the real platform and runs the game.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "numbrook/platform/disk_files.hpp"
#include "numbrook/platform/https_client.hpp"
#include "numbrook/platform/std_console.hpp"
#include "numbrook/platform/system.hpp"
#include "numbrook/platform/system_random.hpp"
#include "numbrook/platform/terminal.hpp"
#include "numbrook/platform/terminal_keys.hpp"
#include "numbrook/program/command_line.hpp"
#include "numbrook/program/program.hpp"

int main(int argc, char** argv) {
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
    const numbrook::CommandLine command = numbrook::read_command_line(args);
    if (command.request != numbrook::Request::Play) {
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
    const char* term = std::getenv("TERM");
    // A dumb terminal would print the queries about its keyboard instead of answering them.
    numbrook::TerminalKeys keys(terminal, term == nullptr || std::string_view(term) != "dumb");
    numbrook::App app(numbrook::Seams{console, clock, calendar, random, files, https, keys});
    const char* no_color = std::getenv("NO_COLOR");
    const int status = numbrook::run(app, {.no_color = no_color != nullptr && *no_color != '\0'});
    console.flush();
    return status;
}
