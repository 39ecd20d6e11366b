// Numbrook: reads the command line, wires the real platform and runs the game.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "numbrook/platform/disk_files.hpp"
#include "numbrook/platform/https_client.hpp"
#include "numbrook/platform/key_reader.hpp"
#include "numbrook/platform/std_console.hpp"
#include "numbrook/platform/system.hpp"
#include "numbrook/platform/system_random.hpp"
#include "numbrook/platform/terminal.hpp"
#include "numbrook/platform/write_all.hpp"
#include "numbrook/program/command_line.hpp"
#include "numbrook/program/command_output.hpp"
#include "numbrook/program/startup.hpp"

namespace {

// Standard error as a console, for the problems of a command whose output is data.
class ErrorOutput : public numbrook::Console {
  public:
    void write(std::string_view text) override { std::fwrite(text.data(), 1, text.size(), stderr); }
    std::optional<std::string> read_line() override { return std::nullopt; }
};

// NO_COLOR is set and not empty: the player asks for no colour sequences.
bool no_color_asked() {
    const char* no_color = std::getenv("NO_COLOR");
    return no_color != nullptr && *no_color != '\0';
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
    const numbrook::CommandLine command = numbrook::read_command_line(args);
    numbrook::write_bytes_as_they_are();
    const bool command_runs = command.request != numbrook::Request::Help &&
                              command.request != numbrook::Request::Version &&
                              command.request != numbrook::Request::Misuse;
    if (command.request == numbrook::Request::Misuse) {
        (void)numbrook::write_all(STDERR_FILENO, command.text);
        return command.status;
    }
    if (!command_runs) {
        // A help or version text that could not be written is a failure (a closed pipe ends
        // the program by SIGPIPE here, as any shell tool).
        if (numbrook::write_all(STDOUT_FILENO, command.text)) return command.status;
        if (errno == EPIPE) return numbrook::closed_output_status;
        const std::string line = numbrook::output_error_line(std::strerror(errno));
        (void)numbrook::write_all(STDERR_FILENO, line);
        return 1;
    }
    // First and last: the terminal and the signals, for everything built after it.
    numbrook::Terminal terminal;
    numbrook::StdConsole console(terminal);
    numbrook::SteadyClock clock(terminal, console);
    numbrook::SystemCalendar calendar;
    numbrook::SystemRandom random;
    numbrook::DiskFiles files(numbrook::current_path());
    numbrook::HttpsClient https({}, {}, [&terminal] { return terminal.interrupted(); });
    const std::unique_ptr<nb_lib::KeyEvents> keys = numbrook::make_key_reader(terminal);
    numbrook::App app(numbrook::Seams{console, clock, calendar, random, files, https, *keys});
    const char* term = std::getenv("TERM");
    const numbrook::Environment env{
        .no_color = no_color_asked(),
        .output_is_terminal = isatty(STDOUT_FILENO) == 1,
        .dumb_terminal = term != nullptr && std::string_view(term) == "dumb"};
    ErrorOutput errors;
    const int status = numbrook::run_command(app, command, env, errors);
    // A command whose output could not be written fails; the game keeps its own status, and
    // so does a command ended by Ctrl-C, SIGTERM or SIGHUP (a hang-up takes the output along).
    if (command.request != numbrook::Request::Play && !terminal.interrupted())
        return numbrook::finish_output(console, errors, status);
    console.flush();
    return status;
}
