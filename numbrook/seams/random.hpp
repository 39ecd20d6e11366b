// The random source seam: uniform draws, never seeded by the program in real use.
#pragma once

#include <cstddef>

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
    // Uniform in [0, n); requires n >= 1.
    virtual std::size_t index(std::size_t n) = 0;
};

}  // namespace numbrook
