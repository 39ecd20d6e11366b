// The program with its clock, calendar and random source fixed, so that two builds of it
// (Debian's and the Windows one under Wine) print the same bytes for the same game: the real
// terminal, console and files as in main.cpp, every reading of the clock a quarter second
// after the last, 15:30:00 on Saturday 2 March 2024 in UTC, the draws of seed 1, and no
// network. Started in the folder to play in, its input on standard input. With arguments it
// runs the sprint they name instead (`sprint --seconds 20`: a race of those draws).
#include "numbrook/platform/disk_files.hpp"
#include "numbrook/platform/std_console.hpp"
#include "numbrook/platform/system.hpp"
#include "numbrook/platform/system_random.hpp"
#include "numbrook/platform/terminal.hpp"
#include "numbrook/program/command_line.hpp"
#include "numbrook/program/program.hpp"
#include "numbrook/program/sprint_command.hpp"

namespace {

class QuarterSecondClock : public numbrook::Clock {
  public:
    explicit QuarterSecondClock(numbrook::Console& console) : console_(console) {}
    double now() override { return t_ += 0.25; }
    void sleep(double) override { console_.flush(); }

  private:
    numbrook::Console& console_;
    double t_ = 1000.0;
};

class FixedCalendar : public numbrook::Calendar {
  public:
    numbrook::LocalTime now() override {
        numbrook::LocalTime t;
        t.weekday = 6;
        t.day = 2;
        t.month = 3;
        t.year = 2024;
        t.hour = 15;
        t.minute = 30;
        return t;
    }
};

class NoNetwork : public numbrook::Https {
  public:
    numbrook::Result<std::string> get(const std::string&) override {
        return numbrook::fail("no network in this run");
    }
};

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    const numbrook::CommandLine command = numbrook::read_command_line(args);
    numbrook::Terminal terminal;
    numbrook::StdConsole console(terminal);
    QuarterSecondClock clock(console);
    FixedCalendar calendar;
    numbrook::SystemRandom random(1);
    numbrook::DiskFiles files(numbrook::current_path());
    NoNetwork https;
    numbrook::App app(numbrook::Seams{console, clock, calendar, random, files, https});
    const int status = command.request == numbrook::Request::Sprint
                           ? numbrook::run_sprint(app, command, {.no_color = true})
                           : numbrook::run(app, {.record_history = true});
    console.flush();
    return status;
}
