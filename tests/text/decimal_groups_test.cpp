// Decimal digit groups against GMP: conversion, products, sums, orders and the way back.
#include "numbrook/text/decimal_groups.hpp"

#include <gmpxx.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "support/wholes.hpp"

namespace numbrook {
namespace {

using testing::pow10;
using testing::pow2;
using testing::random_limbs;

// Digit groups times a factor below 10^19 read as the product, up to the largest size the
// groups take; larger numbers are refused.
TEST(DecimalGroups, ProductsAgreeWithGmp) {
    const std::vector<std::uint64_t> factors = {
        0, 1, 2, 9999999999999999ULL, 9999999999999999999ULL, 1234567891011ULL};
    std::vector<Whole> values = {0, 1, pow10(19) - 1, pow10(19), pow2(64 * 32) - 1};
    std::mt19937_64 rng(32);
    for (int i = 0; i < 300; ++i) values.push_back(random_limbs(rng, 32));
    for (const Whole& w : values) {
        for (std::uint64_t m : factors) {
            DecimalGroups g;
            ASSERT_TRUE(decimal_groups(-w, g));
            multiply_groups(g, m, g);
            std::string out = "=";
            append_groups(out, g, true);
            const Whole product = -w * whole_u64(m);
            ASSERT_EQ(out, "=" + product.get_str()) << w.get_str() << " * " << m;
        }
    }
    DecimalGroups g;
    g.count = 7;
    EXPECT_FALSE(decimal_groups(pow2(64 * 32), g));
    EXPECT_EQ(g.count, 7U);
}

// Sums, orders and numbers of digit groups agree with GMP's: carries through groups of
// nines, into a new group, operands of either length, and both signs back to numbers.
TEST(DecimalGroups, SumsOrdersAndNumbersAgreeWithGmp) {
    std::vector<Whole> values = {
        0, 1, 2, pow10(19) - 1, pow10(19), pow10(38) - 1, pow10(57) - pow10(19), pow2(64 * 32) - 1};
    std::mt19937_64 rng(33);
    for (int i = 0; i < 60; ++i) values.push_back(random_limbs(rng, 31));
    for (const Whole& a : values) {
        DecimalGroups ga;
        ASSERT_TRUE(decimal_groups(a, ga));
        Whole back;
        whole_from_groups(ga, true, back);
        ASSERT_EQ(back, -a);
        for (const Whole& b : values) {
            DecimalGroups gb, sum;
            ASSERT_TRUE(decimal_groups(b, gb));
            add_groups(used_groups(ga), used_groups(gb), sum);
            whole_from_groups(sum, false, back);
            ASSERT_EQ(back, a + b) << a.get_str() << " + " << b.get_str();
            ASSERT_EQ(compare_groups(used_groups(ga), used_groups(gb)),
                      cmp(a, b) < 0 ? -1 : cmp(a, b) > 0)
                << a.get_str() << " against " << b.get_str();
        }
    }
}

}  // namespace
}  // namespace numbrook
