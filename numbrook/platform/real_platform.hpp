// The real console, clock, calendar, random source and files.
#pragma once

#include <gmpxx.h>

#include <random>
#include <string>

#include "numbrook/platform/seams.hpp"

namespace numbrook {

// Standard input and output. Output is flushed before every read; Ctrl-C ends input.
class StdConsole : public Console {
  public:
    StdConsole();
    ~StdConsole() override;
    void write(std::string_view text) override;
    std::optional<std::string> read_line() override;
    void flush();

  private:
    std::string out_;
    std::string in_;  // bytes read past the last line
    bool eof_ = false;
};

// std::chrono::steady_clock in seconds; sleep flushes the console first.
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

// Seeded once from the operating system's entropy.
class SystemRandom : public Random {
  public:
    SystemRandom();
    Whole between(const Whole& lo, const Whole& hi) override;
    std::size_t index(std::size_t n) override;

  private:
    gmp_randclass gmp_;
    std::mt19937_64 mt_;
};

// Files below a root folder, written atomically or exclusively.
class DiskFiles : public Files {
  public:
    explicit DiskFiles(std::string root);
    std::string root() const override { return root_; }
    std::string resolve(const std::string& rel) const override;
    std::optional<std::string> read(const std::string& rel, std::string* err) override;
    bool is_file(const std::string& rel) override;
    bool is_dir(const std::string& rel) override;
    bool make_dir(const std::string& rel, std::string* err) override;
    bool write_atomic(const std::string& rel, std::string_view data, std::string* err) override;
    bool create_new(const std::string& rel, std::string_view data, std::string* err) override;

  private:
    std::string root_;
};

// The process's working directory as an absolute path.
std::string current_path();

}  // namespace numbrook
