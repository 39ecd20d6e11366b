// The real random source: every draw in its range, each value as likely, for ranges that fit
// in 64 bits and for larger ones drawn limb by limb, by between and by the fast draws.
#include "numbrook/platform/system_random.hpp"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <map>
#include <set>
#include <string>

#include "support/wholes.hpp"

namespace numbrook {
namespace {

using testing::pow2;

// Counts of floor((draw - lo) / width) over many draws; each of `buckets` should get its
// share within 10 %.
void expect_even(const Whole& lo, const Whole& hi, const Whole& width, int buckets) {
    SystemRandom random(7);
    std::map<long, int> count;
    const int draws = 3000 * buckets;
    const Whole span = hi - lo;
    for (int i = 0; i < draws; ++i) {
        // Both calls in turn: a new number, and into a number with the span given.
        Whole w = i % 2 == 0 ? random.between(lo, hi) : Whole(-1);
        if (i % 2 == 1) random.between_into(w, lo, hi, span);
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
    // Small ranges, negative ones and the whole of a 64-bit number.
    expect_even(-3, 3, 1, 7);
    expect_even(whole_i64(INT64_MIN), whole_i64(INT64_MAX), pow2(62), 4);
    // Ranges past 64 bits: across a limb boundary, a top limb of 2 and of 1.
    expect_even(two64 - 3, two64 + 3, 1, 7);
    expect_even(0, 3 * two64 - 1, two64, 3);
    expect_even(-two64, two64 - 1, pow2(63), 4);
    expect_even(1 - two64, two64, two64, 2);  // from a one-limb negative number
    expect_even(1, pow2(333), pow2(331), 4);
}

// The same for draws from 0 to span in decimal groups.
void expect_even_groups(const Whole& span, const Whole& width, int buckets) {
    SystemRandom random(11);
    DecimalGroups span_groups, g;
    ASSERT_TRUE(decimal_groups(span, span_groups));
    std::map<long, int> count;
    Whole w;
    for (int i = 0; i < 3000 * buckets; ++i) {
        random.between_groups(g, used_groups(span_groups));
        ASSERT_TRUE(g.count == 1 || g.group[g.count - 1] != 0);
        whole_from_groups(g, false, w);
        ASSERT_TRUE(w >= 0 && w <= span) << w.get_str() << " in 0.." << span.get_str();
        ++count[Whole(w / width).get_si()];
    }
    ASSERT_EQ(static_cast<int>(count.size()), buckets) << span.get_str();
    for (const auto& [bucket, n] : count)
        EXPECT_NEAR(n, 3000, 300) << "bucket " << bucket << " of 0.." << span.get_str();
}

TEST(SystemRandom, EveryValueAsLikelyInDecimalGroups) {
    const Whole e19("10000000000000000000");
    // One group; a top group of 1 that is drawn again past the span (without that, the
    // last third would get a quarter of the draws); three groups; a 100-digit span.
    expect_even_groups(6, 1, 7);
    expect_even_groups(e19 + e19 / 2 - 1, e19 / 2, 3);
    expect_even_groups(2 * e19 * e19 - 1, e19 * e19 / 2, 4);
    Whole e100;
    mpz_ui_pow_ui(e100.get_mpz_t(), 10, 100);
    expect_even_groups(e100 - 1, e100 / 4, 4);
    // The span 0 and the lowest group's digits: each of its 19 digits is even too.
    SystemRandom random(5);
    DecimalGroups zero, g;
    decimal_groups(Whole(0), zero);
    random.between_groups(g, used_groups(zero));
    EXPECT_EQ(g.count, 1u);
    EXPECT_EQ(g.group[0], 0u);
    DecimalGroups span_groups;
    decimal_groups(e19 * e19 - 1, span_groups);
    std::map<int, int> digits;
    for (int i = 0; i < 2000; ++i) {
        random.between_groups(g, used_groups(span_groups));
        std::uint64_t low = g.group[0];
        for (int k = 0; k < 19; ++k, low /= 10) ++digits[static_cast<int>(low % 10)];
    }
    for (const auto& [digit, n] : digits) EXPECT_NEAR(n, 3800, 380) << "digit " << digit;
}

TEST(SystemRandom, TheOutputMayBeOneOfTheBoundsOrTheSpan) {
    SystemRandom random(3);
    const Whole lo = pow2(130), hi = pow2(200), span = hi - lo;
    for (int i = 0; i < 200; ++i) {
        Whole w = lo;
        random.between_into(w, w, hi, span);
        ASSERT_TRUE(w >= lo && w <= hi) << w.get_str();
        w = hi;
        random.between_into(w, lo, w, span);
        ASSERT_TRUE(w >= lo && w <= hi) << w.get_str();
        w = hi;
        random.between_into(w, 0, w, w);  // from 0 the bound itself is the span
        ASSERT_TRUE(w >= 0 && w <= hi) << w.get_str();
        w = 0;
        random.between_into(w, w, hi, hi);
        ASSERT_TRUE(w >= 0 && w <= hi) << w.get_str();
    }
}

// Draws cover the whole closed range: both bounds come up, and nothing outside it. (Missing a
// bound in 600 draws from three values has a chance of about 1e-105.)
TEST(SystemRandom, DrawsBothBoundsAndNothingOutside) {
    SystemRandom random;
    struct Range {
        Whole lo, hi;
    };
    const Whole big("100000000000000000000000000000");
    for (const Range& r : {Range{0, 2}, Range{-1, 1}, Range{big, big + 2}}) {
        std::set<Whole> seen;
        for (int i = 0; i < 600; ++i) {
            const Whole w = random.between(r.lo, r.hi);
            ASSERT_GE(w, r.lo);
            ASSERT_LE(w, r.hi);
            seen.insert(w);
        }
        EXPECT_EQ(seen.size(), 3u) << r.lo;
    }
    EXPECT_EQ(random.between(7, 7), 7);
    std::set<std::size_t> indexes;
    for (int i = 0; i < 600; ++i) {
        const std::size_t k = random.index(3);
        ASSERT_LT(k, 3u);
        indexes.insert(k);
    }
    EXPECT_EQ(indexes, (std::set<std::size_t>{0, 1, 2}));
    EXPECT_EQ(random.index(1), 0u);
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
