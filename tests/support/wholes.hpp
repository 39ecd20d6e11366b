// Whole numbers for the number tests: powers of two and ten, and random numbers of whole limbs.
#pragma once

#include <random>

#include "numbrook/text/numbers.hpp"

namespace numbrook::testing {

// 2^k.
inline Whole pow2(unsigned long k) {
    Whole w;
    mpz_ui_pow_ui(w.get_mpz_t(), 2, k);
    return w;
}

// 10^k.
inline Whole pow10(unsigned long k) {
    Whole w;
    mpz_ui_pow_ui(w.get_mpz_t(), 10, k);
    return w;
}

// A whole number of 1 to most random limbs.
inline Whole random_limbs(std::mt19937_64& rng, int most) {
    Whole w = 0;
    for (int limbs = 1 + static_cast<int>(rng() % static_cast<unsigned>(most)); limbs > 0; --limbs)
        w = w * pow2(64) + static_cast<unsigned long>(rng());
    return w;
}

}  // namespace numbrook::testing
