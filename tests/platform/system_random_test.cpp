// The real random source with a fixed seed: every draw in its range, each value as likely,
// for ranges that fit in 64 bits and for larger ones drawn limb by limb.
#include <gtest/gtest.h>

#include <climits>
#include <map>
#include <string>

#include "numbrook/platform/system.hpp"

namespace numbrook {
namespace {

Whole pow2(unsigned long k) {
    Whole w;
    mpz_ui_pow_ui(w.get_mpz_t(), 2, k);
    return w;
}

// Counts of floor((draw - lo) / width) over many draws; each of `buckets` should get its
// share within 10 %.
void expect_even(const Whole& lo, const Whole& hi, const Whole& width, int buckets) {
    SystemRandom random(7);
    std::map<long, int> count;
    const int draws = 3000 * buckets;
    for (int i = 0; i < draws; ++i) {
        Whole w = i % 2 ? random.between(lo, hi) : Whole(-1);
        if (i % 2 == 0) random.between_into(w, lo, hi);
        ASSERT_TRUE(w >= lo && w <= hi)
            << w.get_str() << " in " << lo.get_str() << ".." << hi.get_str();
        const Whole b = (w - lo) / width;
        ++count[b.get_si()];
    }
    ASSERT_EQ(static_cast<int>(count.size()), buckets) << lo.get_str() << ".." << hi.get_str();
    for (const auto& [bucket, n] : count)
        EXPECT_NEAR(n, 3000, 300) << "bucket " << bucket << " of " << lo.get_str() << ".."
                                  << hi.get_str();
}

TEST(SystemRandom, EveryValueOfARangeAsLikely) {
    const Whole two64 = pow2(64);
    // Small ranges, negative ones and the whole of a long.
    expect_even(-3, 3, 1, 7);
    expect_even(LONG_MIN, LONG_MAX, pow2(62), 4);
    // Ranges past 64 bits: across a limb boundary, a top limb of 2 and of 1.
    expect_even(two64 - 3, two64 + 3, 1, 7);
    expect_even(0, 3 * two64 - 1, two64, 3);
    expect_even(-two64, two64 - 1, pow2(63), 4);
    expect_even(1, pow2(333), pow2(331), 4);
}

TEST(SystemRandom, TheOutputMayBeOneOfTheBounds) {
    SystemRandom random(3);
    const Whole lo = pow2(130), hi = pow2(200);
    for (int i = 0; i < 200; ++i) {
        Whole w = lo;
        random.between_into(w, w, hi);
        ASSERT_TRUE(w >= lo && w <= hi) << w.get_str();
        w = hi;
        random.between_into(w, lo, w);
        ASSERT_TRUE(w >= lo && w <= hi) << w.get_str();
        w = hi;
        random.between_into(w, 0, w);  // from 0 the bound itself is the span
        ASSERT_TRUE(w >= 0 && w <= hi) << w.get_str();
        w = 0;
        random.between_into(w, w, hi);
        ASSERT_TRUE(w >= 0 && w <= hi) << w.get_str();
    }
}

TEST(SystemRandom, OneNumberRangesAndRepeatableSeeds) {
    SystemRandom random(1);
    const Whole big = pow2(200) + 5;
    EXPECT_EQ(random.between(big, big), big);
    EXPECT_EQ(random.between(-big, -big), -big);
    EXPECT_EQ(random.between(4, 4), 4);
    SystemRandom a(99), b(99);
    for (int i = 0; i < 50; ++i) {
        ASSERT_EQ(a.between(0, pow2(100)), b.between(0, pow2(100)));
        ASSERT_EQ(a.index(10), b.index(10));
    }
}

}  // namespace
}  // namespace numbrook
