// Draws of a random source into numbers the caller keeps, for long games and wide ranges:
// each as uniform as Random::between, without new memory. A source offers them through
// Random::fast_draws.
#pragma once

#include <cstdint>
#include <span>

#include "numbrook/text/decimal_groups.hpp"
#include "numbrook/text/numbers.hpp"

namespace numbrook {

class FastDraws {
  public:
    virtual ~FastDraws() = default;
    // Uniform in [lo, hi] into out (which may be lo, hi or span), span being hi - lo.
    virtual void between_into(Whole& out, const Whole& lo, const Whole& hi, const Whole& span) = 0;
    // Uniform in [0, span] into out, for a span given as its decimal groups (no zero group on
    // top).
    virtual void between_groups(DecimalGroups& out, std::span<const std::uint64_t> span_groups) = 0;
};

}  // namespace numbrook
