// The random source seam: uniform draws, never seeded by the program in real use.
#pragma once

#include <cstddef>

#include "numbrook/text/numbers.hpp"

namespace numbrook {

class FastDraws;

class Random {
  public:
    virtual ~Random() = default;
    // Uniform whole number in [lo, hi]; requires lo <= hi.
    virtual Whole between(const Whole& lo, const Whole& hi) = 0;
    // Uniform in [0, n); requires n >= 1.
    virtual std::size_t index(std::size_t n) = 0;
    // The same draws without new memory, where the source has them; nullptr otherwise.
    virtual FastDraws* fast_draws() { return nullptr; }
};

}  // namespace numbrook
