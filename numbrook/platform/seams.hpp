// The program's outside effects. The real program wires the implementations of
// real_platform.hpp; tests wire the scripted doubles of tests/support.
#pragma once

#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "numbrook/present/numbers.hpp"

namespace numbrook {

// Line input and text output.
class Console {
  public:
    virtual ~Console() = default;
    virtual void write(std::string_view text) = 0;
    // One line without its line break; nullopt at end of input or on Ctrl-C.
    virtual std::optional<std::string> read_line() = 0;
};

// Monotonic seconds and sleeping.
class Clock {
  public:
    virtual ~Clock() = default;
    virtual double now() = 0;
    virtual void sleep(double seconds) = 0;
};

// Local date and time.
struct LocalTime {
    int weekday = 0;  // 0 Sunday .. 6 Saturday
    int day = 1;      // 1..31
    int month = 1;    // 1..12
    int year = 2024;
    int hour = 0, minute = 0, second = 0;
    int utc_offset_minutes = 0;
};

class Calendar {
  public:
    virtual ~Calendar() = default;
    virtual LocalTime now() = 0;
};

// Uniform draws; never seeded by the program in real use.
class Random {
  public:
    virtual ~Random() = default;
    // Uniform whole number in [lo, hi]; requires lo <= hi.
    virtual Whole between(const Whole& lo, const Whole& hi) = 0;
    // Uniform in [0, n); requires n >= 1.
    virtual std::size_t index(std::size_t n) = 0;
};

// Files below the program's folder. Paths are relative to that folder ("data/setting.json").
class Files {
  public:
    virtual ~Files() = default;
    // Absolute path text of the program's folder.
    virtual std::string root() const = 0;
    // The absolute form of a relative path, for readers that stream a file themselves.
    virtual std::string resolve(const std::string& rel) const = 0;
    // Whole content; nullopt when missing or unreadable (err says why).
    virtual std::optional<std::string> read(const std::string& rel, std::string* err) = 0;
    virtual bool is_file(const std::string& rel) = 0;
    virtual bool is_dir(const std::string& rel) = 0;
    virtual bool make_dir(const std::string& rel, std::string* err) = 0;
    // Replaces the file atomically (temporary file, sync, rename). False leaves the old file whole.
    virtual bool write_atomic(const std::string& rel, std::string_view data, std::string* err) = 0;
    // Creates a new file; never touches an existing file or link. False when it exists or fails.
    virtual bool create_new(const std::string& rel, std::string_view data, std::string* err) = 0;
};

// Thrown by prompts at end of input (or Ctrl-C): the program ends cleanly with status 0.
struct EndOfInput : std::runtime_error {
    EndOfInput() : std::runtime_error("end of input") {}
};

// Weekday and month names in English whatever the locale.
std::string_view weekday_abbr(int weekday);
std::string_view month_abbr(int month);
// "Sat, 14 Dec 2024 09:50:12 +0700 " (with the blank at the end).
std::string date_text(const LocalTime& t);

}  // namespace numbrook
