// Numbrook: wires the real platform and runs the game.
#include "nb_lib/terminal_keys.hpp"
#include "numbrook/platform/disk_files.hpp"
#include "numbrook/platform/https_client.hpp"
#include "numbrook/platform/std_console.hpp"
#include "numbrook/platform/system.hpp"
#include "numbrook/screens/app.hpp"

int main() {
    numbrook::StdConsole console;
    numbrook::SteadyClock clock(&console);
    numbrook::SystemCalendar calendar;
    numbrook::SystemRandom random;
    numbrook::DiskFiles files(numbrook::current_path());
    numbrook::HttpsClient https;
    nb_lib::TerminalKeys keys;  // after the console: chains to its Ctrl-C handler
    numbrook::App app(numbrook::Seams{console, clock, calendar, random, files, https, keys});
    const int status = numbrook::run(app);
    console.flush();
    return status;
}
