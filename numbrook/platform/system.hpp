// The real clock and calendar, and the working directory.
#pragma once

#include <string>

#include "numbrook/platform/std_console.hpp"
#include "numbrook/seams/calendar.hpp"
#include "numbrook/seams/clock.hpp"

namespace numbrook {

// std::chrono::steady_clock in seconds; sleep flushes the console first and ends early on
// Ctrl-C.
class SteadyClock : public Clock {
  public:
    explicit SteadyClock(StdConsole* console = nullptr) : console_(console) {}
    double now() override;
    void sleep(double seconds) override;

  private:
    StdConsole* console_;
};

// Local time from the C library, names in English whatever the locale.
class SystemCalendar : public Calendar {
  public:
    LocalTime now() override;
};

// The process's working directory as an absolute path.
std::string current_path();

// Signals that would end the program where the failing write reports the error itself:
// SIGPIPE (the output was closed) and SIGXFSZ (a file grew past the size limit, ulimit -f).
void ignore_write_signals();

}  // namespace numbrook
