// The draws of the day's sprint: a source seeded by a text (the date and the setup), so that
// every player on that date meets the same questions in the same order, on every system.
#pragma once

#include <cstdint>
#include <string_view>

#include "numbrook/seams/random.hpp"

namespace numbrook {

// SplitMix64 seeded by the FNV-1a hash of the text, with draws by rejection: exact, and the
// same on every system and compiler. Ranges must fit 64 bits.
class DailyDraws : public Random {
  public:
    explicit DailyDraws(std::string_view seed);
    // Uniform in [lo, hi]; lo <= hi, both within 64 bits.
    Whole between(const Whole& lo, const Whole& hi) override;
    // Uniform in [0, n); n >= 1.
    std::size_t index(std::size_t n) override;

  private:
    std::uint64_t next();
    // Uniform in [0, span); span == 0 means the whole 64 bits.
    std::uint64_t below(std::uint64_t span);
    std::uint64_t state_;
};

}  // namespace numbrook
