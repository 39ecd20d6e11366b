// Whole numbers of up to about 600 digits as groups of 19 decimal digits: the texts of long
// numbers, and of their multiples, without GMP's slower digit conversion. The group writer
// uses SSE2, and AVX2 where the processor has it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "numbrook/text/numbers.hpp"

namespace numbrook {

// The magnitude of a whole number of up to max_limbs limbs in groups of 19 decimal digits,
// lowest group first.
struct DecimalGroups {
    static constexpr std::size_t max_limbs = 32;
    // One past the largest group: the largest power of ten in 64 bits.
    static constexpr std::uint64_t base = 10000000000000000000ULL;
    std::array<std::uint64_t, 35> group{};
    std::size_t count = 0;  // at least 1 once filled; the top group is 0 only for 0
};

// Fills g with |w|; false (g unchanged) when w has more than max_limbs limbs.
bool decimal_groups(const Whole& w, DecimalGroups& g);
// product = g * m for m < 10^19 (product may be g itself).
void multiply_groups(const DecimalGroups& g, std::uint64_t m, DecimalGroups& product);
// The decimal text of g, after a "-" when negative is set and g is not 0.
void append_groups(std::string& out, const DecimalGroups& g, bool negative);
// sum = a + b for groups without zero groups on top (sum may be a or b).
void add_groups(std::span<const std::uint64_t> a, std::span<const std::uint64_t> b,
                DecimalGroups& sum);
// -1, 0 or 1 as a < b, a == b or a > b, for groups without zero groups on top.
int compare_groups(std::span<const std::uint64_t> a, std::span<const std::uint64_t> b);
// w = g, negated when negative is set.
void whole_from_groups(const DecimalGroups& g, bool negative, Whole& w);
// The groups in use, lowest first.
inline std::span<const std::uint64_t> used_groups(const DecimalGroups& g) {
    return {g.group.data(), g.count};
}

}  // namespace numbrook
