// The real clock and calendar, and the working directory.
#pragma once

#include <string>

#include "numbrook/platform/terminal.hpp"
#include "numbrook/seams/calendar.hpp"
#include "numbrook/seams/clock.hpp"
#include "numbrook/seams/console.hpp"

namespace numbrook {

// std::chrono::steady_clock in seconds; sleep flushes the console first and ends early on
// Ctrl-C (the terminal's interrupt).
class SteadyClock : public Clock {
  public:
    SteadyClock(Terminal& terminal, Console& console) : terminal_(terminal), console_(console) {}
    double now() override;
    void sleep(double seconds) override;

  private:
    Terminal& terminal_;
    Console& console_;
};

// Local time from the C library, names in English whatever the locale.
class SystemCalendar : public Calendar {
  public:
    LocalTime now() override;
};

// The process's working directory as an absolute path.
std::string current_path();

// Makes standard output and error write their bytes as they are (Windows would otherwise
// turn each line break into CR LF); nothing to do on POSIX systems.
void write_bytes_as_they_are();

}  // namespace numbrook
