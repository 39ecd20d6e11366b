// The question generator's draws from a random source.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "numbrook/seams/fast_draws.hpp"
#include "numbrook/seams/random.hpp"
#include "numbrook/text/decimal_groups.hpp"
#include "numbrook/text/numbers.hpp"

namespace numbrook {

// Draws through the source's fast draws where it has them (the real source), otherwise
// through between, which is all a test's scripted source implements: the same draws, asked
// for in the same order either way.
class RandomDraws {
  public:
    explicit RandomDraws(Random& random) : random_(random), fast_(random.fast_draws()) {}

    // Uniform in [0, n); requires n >= 1.
    std::size_t index(std::size_t n) { return random_.index(n); }
    // Uniform in [lo, hi] into out (which may be lo, hi or span), span being hi - lo.
    void between(Whole& out, const Whole& lo, const Whole& hi, const Whole& span) {
        if (fast_)
            fast_->between_into(out, lo, hi, span);
        else
            out = random_.between(lo, hi);
    }
    // Uniform in [0, hi] into out (which may be hi).
    void up_to(Whole& out, const Whole& hi) { between(out, zero_, hi, hi); }
    // Uniform in [0, span] as decimal groups; span_groups are span's own (see FastDraws).
    void groups(DecimalGroups& out, const Whole& span, std::span<const std::uint64_t> span_groups) {
        if (fast_)
            fast_->between_groups(out, span_groups);
        else
            decimal_groups(random_.between(zero_, span), out);
    }

  private:
    Random& random_;
    FastDraws* fast_;
    const Whole zero_;
};

}  // namespace numbrook
