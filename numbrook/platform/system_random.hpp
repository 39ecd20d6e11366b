// The real random source: xoshiro256** seeded from the operating system's entropy, with the
// fast draws the question generator asks for.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include "numbrook/seams/fast_draws.hpp"
#include "numbrook/seams/random.hpp"
#include "numbrook/text/decimal_groups.hpp"
#include "numbrook/text/numbers.hpp"

namespace numbrook {

// Seeded from the operating system's entropy at the first draw.
class SystemRandom : public Random, public FastDraws {
  public:
    SystemRandom();
    // The same draws at every run, for benchmarks.
    explicit SystemRandom(std::uint64_t seed);
    ~SystemRandom() override;
    Whole between(const Whole& lo, const Whole& hi) override;
    std::size_t index(std::size_t n) override;
    FastDraws* fast_draws() override { return this; }
    void between_into(Whole& out, const Whole& lo, const Whole& hi, const Whole& span) override;
    void between_groups(DecimalGroups& out, std::span<const std::uint64_t> span_groups) override;

  private:
    // Draws hi's limbs below 2^64 (false) or the range lo .. lo + span into out (true).
    bool draw_small(Whole& out, const Whole& lo, const Whole& hi);
    void draw_large(Whole& out, const Whole& lo, mpz_srcptr span);
    struct Engines;
    std::unique_ptr<Engines> engines_;
};

}  // namespace numbrook
