// Scripted stand-ins for the console, clock, calendar and random source, a temporary
// program folder, and a harness that wires them into an App.
#pragma once

#include <gmpxx.h>

#include <deque>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "numbrook/app.hpp"
#include "numbrook/platform/real_platform.hpp"
#include "numbrook/platform/seams.hpp"

namespace numbrook::testing {

// Queued input lines and captured output. Running out of lines is end of input.
class ScriptedConsole : public Console {
  public:
    ScriptedConsole() = default;
    explicit ScriptedConsole(std::vector<std::string> lines) : input(lines.begin(), lines.end()) {}
    void write(std::string_view text) override { output.append(text); }
    std::optional<std::string> read_line() override;
    void feed(std::vector<std::string> lines) {
        input.insert(input.end(), lines.begin(), lines.end());
    }
    // Output since the last call of take().
    std::string take();

    std::deque<std::string> input;
    std::string output;
    // When set, every line read is echoed after the prompt, as a terminal shows it.
    bool echo = false;

  private:
    std::size_t taken_ = 0;
};

// Advances only when told; sleep returns at once and records its duration.
class FakeClock : public Clock {
  public:
    double now() override;
    void sleep(double seconds) override { sleeps.push_back(seconds); }

    double time = 1000.0;
    // When not empty, each now() returns the next value (then the last one again).
    std::deque<double> readings;
    std::vector<double> sleeps;
};

class FixedCalendar : public Calendar {
  public:
    LocalTime now() override { return time; }
    // Sat, 14 Dec 2024 09:50:12 +0700
    LocalTime time{6, 14, 12, 2024, 9, 50, 12, 7 * 60};
};

// Deterministic draws from a seed, or scripted draws when queued.
class SeededRandom : public Random {
  public:
    explicit SeededRandom(unsigned long seed = 42);
    Whole between(const Whole& lo, const Whole& hi) override;
    std::size_t index(std::size_t n) override;

    std::deque<Whole> scripted_wholes;         // used first, as long as any remain
    std::deque<std::size_t> scripted_indexes;  // likewise

  private:
    gmp_randclass gmp_;
    std::mt19937_64 mt_;
};

// A fresh temporary folder, removed with everything in it on destruction.
class TempDir {
  public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return path_; }
    void write(const std::string& rel, std::string_view data) const;
    std::string read(const std::string& rel) const;
    bool exists(const std::string& rel) const;

  private:
    std::string path_;
};

// Files below a root that can be told to fail the Nth write (atomic or new).
class FaultyFiles : public DiskFiles {
  public:
    using DiskFiles::DiskFiles;
    bool write_atomic(const std::string& rel, std::string_view data, std::string* err) override;
    bool create_new(const std::string& rel, std::string_view data, std::string* err) override;
    int fail_write_number = 0;  // 1 = the next write fails; 0 = never
    int writes = 0;
};

// An App on scripted doubles over a temporary folder holding a data folder.
struct Harness {
    TempDir dir;
    ScriptedConsole console;
    FakeClock clock;
    FixedCalendar calendar;
    SeededRandom random;
    FaultyFiles files{dir.path()};
    App app{console, clock, calendar, random, files};

    Harness();
    // Writes the default data files, and a profile when given.
    void install_defaults();
    void write_profile(const std::string& content) { dir.write("data/user_data.txt", content); }
    // Settings and palette as start-up builds them (reads data/setting.json).
    void load_settings();
};

// A Harness ready for screen tests: settings loaded, the standard player in memory, typed
// lines echoed, and colours off unless asked for.
struct ScreenHarness : Harness {
    explicit ScreenHarness(bool colour = false);
    void set(std::string_view key, SettingValue v) {
        app.setting.value[Settings::index_of(key)] = std::move(v);
    }
};

// The standard profile used by most screen tests: "Tester", 0 EXP, Thailand, white on black.
inline constexpr const char* test_profile = "Tester\n0\nThailand\n255;255;255\n0;0;0\n";

}  // namespace numbrook::testing
