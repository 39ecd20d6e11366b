// The real clock, calendar and random source, and the working directory.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "numbrook/platform/terminal.hpp"
#include "numbrook/seams/calendar.hpp"
#include "numbrook/seams/clock.hpp"
#include "numbrook/seams/console.hpp"
#include "numbrook/seams/random.hpp"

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

// Seeded from the operating system's entropy at the first draw.
class SystemRandom : public Random {
  public:
    SystemRandom();
    // The same draws at every run, for benchmarks.
    explicit SystemRandom(std::uint64_t seed);
    ~SystemRandom() override;
    Whole between(const Whole& lo, const Whole& hi) override;
    void between_into(Whole& out, const Whole& lo, const Whole& hi) override;
    void between_into_span(Whole& out, const Whole& lo, const Whole& hi,
                           const Whole& span) override;
    std::size_t index(std::size_t n) override;
    void between_groups(DecimalGroups& out, const Whole& span,
                        std::span<const std::uint64_t> span_groups) override;

  private:
    // Draws hi's limbs below 2^64 (false) or the range lo .. lo + span into out (true).
    bool draw_small(Whole& out, const Whole& lo, const Whole& hi);
    void draw_large(Whole& out, const Whole& lo, mpz_srcptr span);
    struct Engines;
    std::unique_ptr<Engines> engines_;
};

// The process's working directory as an absolute path.
std::string current_path();

}  // namespace numbrook
