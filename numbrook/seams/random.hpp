// The random source seam: uniform draws, never seeded by the program in real use.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "numbrook/text/decimal_groups.hpp"
#include "numbrook/text/numbers.hpp"

namespace numbrook {

class Random {
  public:
    virtual ~Random() = default;
    // Uniform whole number in [lo, hi]; requires lo <= hi.
    virtual Whole between(const Whole& lo, const Whole& hi) = 0;
    // The same draw into out, which a source may fill without allocating.
    virtual void between_into(Whole& out, const Whole& lo, const Whole& hi) {
        out = between(lo, hi);
    }
    // The same draw with span = hi - lo already known, for a range drawn from again and
    // again.
    virtual void between_into_span(Whole& out, const Whole& lo, const Whole& hi,
                                   const Whole& span) {
        (void)span;
        between_into(out, lo, hi);
    }
    // Uniform in [0, n); requires n >= 1.
    virtual std::size_t index(std::size_t n) = 0;
    // Uniform in [0, span] into out as decimal groups, span given both as a number and as
    // its groups (at most DecimalGroups::max_limbs limbs). A source may draw the groups
    // directly; by default they are those of between_into(0, span).
    virtual void between_groups(DecimalGroups& out, const Whole& span,
                                std::span<const std::uint64_t> span_groups) {
        (void)span_groups;
        Whole w;
        between_into(w, Whole(0), span);
        decimal_groups(w, out);
    }
};

}  // namespace numbrook
