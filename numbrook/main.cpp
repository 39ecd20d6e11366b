// Numbrook: wires the real platform and runs the game.
#include "numbrook/app.hpp"
#include "numbrook/platform/real_platform.hpp"

int main() {
    numbrook::StdConsole console;
    numbrook::SteadyClock clock(&console);
    numbrook::SystemCalendar calendar;
    numbrook::SystemRandom random;
    numbrook::DiskFiles files(numbrook::current_path());
    numbrook::App app(console, clock, calendar, random, files);
    int status = numbrook::run(app);
    console.flush();
    return status;
}
