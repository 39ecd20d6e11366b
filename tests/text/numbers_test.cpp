/*
 * Tests the number routines in two ways: against tables of written-out texts and values, and
 * against random inputs whose right answer is worked out in exact GMP integers and fractions. A
 * double is turned into the exact fraction it holds, so the expected result is rounded once, by
 * the rule under test. is_nearest judges conversions and divisions, while reference_sig and
 * split_sig judge texts with a given number of digits. parse_real closes the loop by reading texts
 * back, and it also supplies the expected doubles for adaptive_round and round2, so a fault in the
 * reader can show up in those tests too. Seeds are constants, so a failing random case comes back
 * on the next run of the same build.
 */
#include "numbrook/text/numbers.hpp"

#include <gmpxx.h>
#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "numbrook/text/unicode_tables.hpp"
#include "support/wholes.hpp"

namespace numbrook {
namespace {

#ifdef NDEBUG
// Loop counts are divided by this, so 20000 rounds stay 20000 here and become 4000 when it is 5.
constexpr int kScale = 1;
#else
constexpr int kScale = 5;  // unoptimised and sanitizer builds run fewer random cases
#endif

constexpr double kInf = std::numeric_limits<double>::infinity();

// Comparing bit patterns tells 0.0 from -0.0, which the == operator treats as equal.
std::uint64_t bits(double x) {
    return std::bit_cast<std::uint64_t>(x);
}

// Same double, sign of zero included (all NaNs count as equal).
::testing::AssertionResult same_double(double expected, double actual) {
    if (std::isnan(expected) && std::isnan(actual)) return ::testing::AssertionSuccess();
    if (bits(expected) == bits(actual)) return ::testing::AssertionSuccess();
    // The shortest round-trip form of a double takes at most 24 characters, as in
    // -1.7976931348623157e+308, so 39 leaves room and the last byte is kept for the terminator
    // that to_chars does not write.
    char e[40];
    char a[40];
    *std::to_chars(e, e + 39, expected).ptr = '\0';
    *std::to_chars(a, a + 39, actual).ptr = '\0';
    return ::testing::AssertionFailure() << "expected " << e << " got " << a;
}

// UTF-8 encoding of one code point.
std::string u8(char32_t cp) {
    std::string s;
    // The lead byte announces the length and each later byte carries six bits. U+FF11 takes the
    // three-byte branch and gives EF BC 91. Surrogates and values above U+10FFFF are not rejected
    // here, and the malformed inputs in the refused tables are written as raw bytes instead.
    if (cp < 0x80) {
        s += static_cast<char>(cp);
    } else if (cp < 0x800) {
        s += static_cast<char>(0xC0 | (cp >> 6));
        s += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        s += static_cast<char>(0xE0 | (cp >> 12));
        s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        s += static_cast<char>(0xF0 | (cp >> 18));
        s += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (cp & 0x3F));
    }
    return s;
}

// The parts joined into one text.
template <class... Parts>
std::string cat(const Parts&... parts) {
    // Starting from a std::string lets literals and strings be mixed in any order, where two
    // literals could not be joined with a plus sign. The fold appends from left to right.
    std::string s;
    ((s += parts), ...);
    return s;
}

// The exact quotient a / b.
mpq_class ratio(const mpz_class& a, const mpz_class& b) {
    mpq_class q(a, b);
    // GMP compares and computes correctly only on fractions in lowest terms with a positive
    // denominator. The constructor does not reduce, so 6 / -3 would stay as it is without this
    // call. The divisor b must not be zero.
    q.canonicalize();
    return q;
}

// The exact value a double holds.
mpq_class exact(double x) {
    mpq_class q;
    // This conversion does not round, since every finite double is an integer times a power of
    // two. Infinity and NaN have no such fraction, so callers must deal with them first.
    mpq_set_d(q.get_mpq_t(), x);
    return q;
}

using testing::pow10;
using testing::pow2;
using testing::random_limbs;

// True when r is the double nearest to v (ties to the even significand), including
// overflow to infinity. The sign of a zero result is not checked here.
::testing::AssertionResult is_nearest(const mpq_class& v, double r) {
    // NaN has to go before any call to exact, which needs a finite value.
    if (std::isnan(r)) return ::testing::AssertionFailure() << "nan";
    const mpq_class max_exact = exact(std::numeric_limits<double>::max());
    // The largest double is (2^53 - 1) * 2^971, so 2^971 is the gap between neighbours at the top
    // of the range. Half of it added to the maximum gives 2^1024 - 2^970, the point from which
    // results round to infinity.
    const mpq_class top_ulp = exact(std::ldexp(1.0, 971));
    // Halfway between the largest double and 2^1024.
    const mpq_class overflow_edge = max_exact + top_ulp / 2;
    if (std::isinf(r)) {
        // The edge itself counts as infinity: it is a tie, and the largest double has an odd
        // significand, so the tie goes away from it.
        const bool ok = r > 0 ? v >= overflow_edge : v <= -overflow_edge;
        if (ok) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "infinity for " << v.get_d();
    }
    const mpq_class here = exact(r);
    const double down = std::nextafter(r, -kInf);
    const double up = std::nextafter(r, kInf);
    // The neighbour of the largest finite double is infinity, which has no exact fraction. Its
    // place is taken by the value one gap further on, 2^1024, so that the midpoint comes out as
    // the overflow edge.
    const mpq_class low = std::isinf(down) ? here - top_ulp : exact(down);
    const mpq_class high = std::isinf(up) ? here + top_ulp : exact(up);
    // The two midpoints are computed separately because the gaps differ at a power of two: below
    // 1.0 the next double is 2^-53 away, above it 2^-52.
    const mpq_class mid_low = (here + low) / 2;
    const mpq_class mid_high = (here + high) / 2;
    // The lowest bit of the pattern is the lowest bit of the significand, for subnormals and zero
    // as well. A value of exactly 2^-1075, half the least subnormal, is therefore accepted as
    // zero.
    const bool even = (bits(r) & 1) == 0;
    const bool ok = (v > mid_low && v < mid_high) || (even && (v == mid_low || v == mid_high));
    if (ok) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "not nearest: got " << r << " for " << v.get_d();
}

// Random big numbers with a fixed seed: uniform bits, or long runs of ones and
// zeros (which reach the halfway cases).
class BigRandom {
  public:
    explicit BigRandom(unsigned long seed) {
        gmp_randinit_default(state_);
        gmp_randseed_ui(state_, seed);
    }
    // The generator state owns memory that GMP allocated, so it must be released once. Copying is
    // deleted because two objects holding the same state would both release it.
    ~BigRandom() { gmp_randclear(state_); }
    BigRandom(const BigRandom&) = delete;
    BigRandom& operator=(const BigRandom&) = delete;

    // Gives a value from 0 to 2^bit_count - 1. Zero is possible, so a caller that wants a divisor
    // must rule it out.
    mpz_class uniform(unsigned long bit_count) {
        mpz_class z;
        mpz_urandomb(z.get_mpz_t(), state_, bit_count);
        return z;
    }
    // Long runs of equal bits make the part below the 53 kept bits look like 1000... or 0111...,
    // exactly at or next to a tie. Uniform bits would hardly ever land there.
    mpz_class runs(unsigned long bit_count) {
        mpz_class z;
        mpz_rrandomb(z.get_mpz_t(), state_, bit_count);
        return z;
    }

  private:
    gmp_randstate_t state_;
};

// ---- Formatting ----

struct SigRow {
    // One input with its expected text at 2, 3 and 4 significant digits, then the text when
    // adaptive_sig picks the count itself.
    double x;
    const char* p2;
    const char* p3;
    const char* p4;
    const char* adaptive;
};

// Rounding works on the binary value, not on the decimal literal. 2.675 is stored slightly below
// itself and gives 2.67 at three digits, while 0.125 and 0.375 are stored exactly, so their ties
// go to the even digit: 0.12 and 0.38. In the adaptive column 0.998 gets two digits, 0.999 and
// 2.675 get three, and 9.995 gets four.
TEST(FormatSig, TableOfPrecisionsAndAdaptive) {
    const SigRow rows[] = {
        {0.0, "0.0", "0.0", "0.0", "0.0"},
        {-0.0, "-0.0", "-0.0", "-0.0", "-0.0"},
        {0.5, "0.5", "0.5", "0.5", "0.5"},
        {0.0001, "0.0001", "0.0001", "0.0001", "0.0001"},
        {0.00012345, "0.00012", "0.000123", "0.0001234", "0.00012"},
        {0.00001234, "1.2e-05", "1.23e-05", "1.234e-05", "1.2e-05"},
        {0.125, "0.12", "0.125", "0.125", "0.12"},
        {0.375, "0.38", "0.375", "0.375", "0.38"},
        {0.998, "1.0", "0.998", "0.998", "1.0"},
        {0.999, "1.0", "0.999", "0.999", "0.999"},
        {2.675, "2.7", "2.67", "2.675", "2.67"},
        {9.99, "1e+01", "9.99", "9.99", "9.99"},
        {9.995, "1e+01", "9.99", "9.995", "9.995"},
        {9.996, "1e+01", "10.0", "9.996", "9.996"},
        {10.0, "1e+01", "10.0", "10.0", "10.0"},
        {12.3456, "1.2e+01", "12.3", "12.35", "12.35"},
        {33.333333333333336, "3.3e+01", "33.3", "33.33", "33.33"},
        {60.0, "6e+01", "60.0", "60.0", "60.0"},
        {99.95, "1e+02", "1e+02", "99.95", "99.95"},
        {100.0, "1e+02", "1e+02", "100.0", "100.0"},
        {123.4, "1.2e+02", "1.23e+02", "123.4", "123.4"},
        {999.95, "1e+03", "1e+03", "1e+03", "1e+03"},
        {1234.5, "1.2e+03", "1.23e+03", "1.234e+03", "1.234e+03"},
        {-1.5, "-1.5", "-1.5", "-1.5", "-1.5"},
    };
    for (const SigRow& r : rows) {
        // Adds the input to any failure message below, since the four checks compare only texts.
        SCOPED_TRACE(r.x);
        EXPECT_EQ(format_sig(r.x, 2), r.p2);
        EXPECT_EQ(format_sig(r.x, 3), r.p3);
        EXPECT_EQ(format_sig(r.x, 4), r.p4);
        EXPECT_EQ(adaptive_sig(r.x), r.adaptive);
    }
}

TEST(FormatSig, SpecialValuesExponentsAndOtherPrecisions) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(format_sig(nan, 3), "nan");
    EXPECT_EQ(format_sig(kInf, 3), "inf");
    EXPECT_EQ(format_sig(-kInf, 3), "-inf");
    EXPECT_EQ(adaptive_sig(nan), "nan");
    EXPECT_EQ(adaptive_sig(kInf), "inf");
    EXPECT_EQ(format_sig(1e100, 3), "1e+100");
    EXPECT_EQ(format_sig(-1.5e-300, 2), "-1.5e-300");
    // The least subnormal is about 4.9407e-324. Three digits give 4.94, although its shortest
    // round-trip text is just 5e-324.
    EXPECT_EQ(format_sig(5e-324, 3), "4.94e-324");
    EXPECT_EQ(format_sig(1.7976931348623157e308, 4), "1.798e+308");
    EXPECT_EQ(format_sig(0.00009996, 3), "0.0001");  // the carry lifts the exponent to -4
    // Plain notation is used when the exponent of the first digit, after rounding, is at least -4
    // and below the precision minus one. With one digit that leaves no room for exponents of zero
    // or more, which is why 2.5 prints as 2e+00 and 0.5 stays 0.5.
    EXPECT_EQ(format_sig(123456.0, 1), "1e+05");
    EXPECT_EQ(format_sig(2.5, 1), "2e+00");  // exact halfway, even digit
    EXPECT_EQ(format_sig(0.5, 1), "0.5");
    EXPECT_EQ(format_sig(1000.0, 5), "1000.0");
    EXPECT_EQ(format_sig(0.1, 20), "0.10000000000000000555");
    // The exact expansion of the stored 0.1 ends after 55 digits. Asking for 60 must not pad it
    // with zeros.
    EXPECT_EQ(format_sig(0.1, 60), "0.1000000000000000055511151231257827021181583404541015625");
    // The exponent of 1e22 is 22. A precision of 24 satisfies 22 < 23 and prints plainly, while 23
    // fails 22 < 22 and switches to scientific form on the next line.
    EXPECT_EQ(format_sig(1e22, 24), "10000000000000000000000.0");
    EXPECT_EQ(format_sig(1e22, 23), "1e+22");
    // Negative values below 0.999 take two digits.
    EXPECT_EQ(adaptive_sig(-12.345), "-1.2e+01");
}

// An input and its expected text. The round2 table uses it as well, with the text of the rounded
// value.
struct FloatRow {
    double x;
    const char* text;
};

// The rows sit on both sides of the two switches of notation: 0.0001 is plain and 0.0000999 is
// not, 9999999999999998.0 is the last double printed plainly and 1e16 the first in scientific
// form. A plain text keeps at least one digit after the point, so 3 prints as 3.0.
TEST(FloatText, Table) {
    const FloatRow rows[] = {
        {3.0, "3.0"},
        {-2.0, "-2.0"},
        {7.0 / 2.0, "3.5"},
        {7.0 / 3.0, "2.3333333333333335"},
        {0.1 + 0.2, "0.30000000000000004"},
        {1e15, "1000000000000000.0"},
        {9999999999999998.0, "9999999999999998.0"},
        {1e16, "1e+16"},
        {0.0001, "0.0001"},
        {0.0000999, "9.99e-05"},
        {0.0 / -5.0, "-0.0"},
        {0.0, "0.0"},
        {1.5e16, "1.5e+16"},
        {1e22, "1e+22"},
        {1e100, "1e+100"},
        {5e-324, "5e-324"},
        {1.7976931348623157e308, "1.7976931348623157e+308"},
        {123.456, "123.456"},
        {-0.001, "-0.001"},
        {std::numeric_limits<double>::quiet_NaN(), "nan"},
        {kInf, "inf"},
        {-kInf, "-inf"},
    };
    for (const FloatRow& r : rows) EXPECT_EQ(float_text(r.x), r.text) << r.text;
}

// 0.005 is stored slightly above the tie and goes up to 0.01, whereas 1.005 is stored slightly
// below and falls to 1.0. A negative value that rounds to nothing keeps its sign.
// 4503599627370495.5 lies where doubles are 0.5 apart, so it must come back unchanged.
TEST(Round2, TableThroughFloatText) {
    const FloatRow rows[] = {
        {85.9375, "85.94"}, {89.453125, "89.45"}, {0.125, "0.12"},
        {0.375, "0.38"},    {2.675, "2.67"},      {1.005, "1.0"},
        {99.995, "100.0"},  {0.004, "0.0"},       {-0.004, "-0.0"},
        {100.0, "100.0"},   {-2.675, "-2.67"},    {0.005, "0.01"},
        {-0.0, "-0.0"},     {1e300, "1e+300"},    {4503599627370495.5, "4503599627370495.5"},
    };
    for (const FloatRow& r : rows) EXPECT_EQ(float_text(round2(r.x)), r.text) << r.text;
    // NaN is unequal to itself, so it needs isnan rather than EXPECT_EQ.
    EXPECT_TRUE(std::isnan(round2(std::numeric_limits<double>::quiet_NaN())));
    EXPECT_EQ(round2(kInf), kInf);
    EXPECT_EQ(round2(-kInf), -kInf);
}

// ---- Whole numbers and mixed arithmetic ----

TEST(WholeNumbers, TextConversionAndTruncation) {
    EXPECT_EQ(whole_text(Whole(0)), "0");
    EXPECT_EQ(whole_text(Whole(-7)), "-7");
    EXPECT_EQ(whole_text(pow10(40) + 1), "10000000000000000000000000000000000000001");

    // Conversion cuts towards zero, so 2.7 and -2.7 give 2 and -2. A whole number has no negative
    // zero, hence -0.5 and -0.0 both read 0. The last row shows the integer that the double
    // nearest to -1e30 really holds.
    const struct {
        double x;
        const char* whole;
    } cuts[] = {{2.7, "2"},
                {-2.7, "-2"},
                {-0.5, "0"},
                {-0.0, "0"},
                {1e20, "100000000000000000000"},
                {-1e30, "-1000000000000000019884624838656"}};
    for (const auto& c : cuts) {
        const std::optional<Whole> w = whole_from_real(c.x);
        // The optional is dereferenced on the next line, so an empty one has to end the test here.
        ASSERT_TRUE(w.has_value()) << c.whole;
        EXPECT_EQ(whole_text(*w), c.whole);
    }
    // Infinities and NaN have no whole value, and this is reported as an empty optional.
    EXPECT_FALSE(whole_from_real(kInf).has_value());
    EXPECT_FALSE(whole_from_real(-kInf).has_value());
    EXPECT_FALSE(whole_from_real(std::numeric_limits<double>::quiet_NaN()).has_value());
}

TEST(WholeNumbers, ToDoubleRoundsToNearestEven) {
    // From 2^53 on, doubles are 2 apart, so each odd integer is a tie. 2^53 + 1 goes down to 2^53,
    // and 2^53 + 3 goes up to 2^53 + 4.
    const mpz_class two53 = pow2(53);
    EXPECT_TRUE(same_double(9007199254740992.0, to_double(two53 + 1)));  // tie, even below
    EXPECT_TRUE(same_double(9007199254740996.0, to_double(two53 + 3)));  // tie, even above
    // Just above a tie far below the 64 top bits: truncation would get this wrong.
    EXPECT_TRUE(same_double(std::ldexp(1.0, 200) + std::ldexp(1.0, 148),
                            to_double(pow2(200) + pow2(147) + 1)));
    // Doubles at 2^200 are 2^148 apart, so adding 2^147 is an exact tie and goes to the even
    // 2^200. The case above differs only by the final 1, so every lower bit has to take part in
    // the decision.
    EXPECT_TRUE(same_double(std::ldexp(1.0, 200), to_double(pow2(200) + pow2(147))));
    EXPECT_TRUE(same_double(-std::ldexp(1.0, 200), to_double(-(pow2(200) + pow2(147)))));
    // Overflow: from halfway between the largest double and 2^1024 on.
    const mpz_class edge = pow2(1024) - pow2(970);
    // One below the edge still rounds to the largest double, and the edge itself is a tie that
    // goes to infinity.
    EXPECT_TRUE(same_double(std::numeric_limits<double>::max(), to_double(edge - 1)));
    EXPECT_TRUE(same_double(kInf, to_double(edge)));
    EXPECT_TRUE(same_double(-kInf, to_double(-pow2(5000))));
    EXPECT_TRUE(same_double(0.0, to_double(Whole(0))));

    std::mt19937_64 rng(11);
    BigRandom gr(11);
    for (int i = 0; i < 20000 / kScale; ++i) {
        // Sizes run from 1 to 1100 bits, so some values pass 1024 bits and must come out as
        // infinity.
        const auto size = static_cast<unsigned long>(1 + rng() % 1100);
        mpz_class w = i % 2 ? gr.runs(size) : gr.uniform(size);
        if (rng() % 2) w = -w;
        const double d = to_double(w);
        ASSERT_TRUE(is_nearest(mpq_class(w), d)) << w.get_str(16);
    }
}

TEST(TrueDiv, SpecificCases) {
    // Both operands must take part exactly: rounding either one to a double before dividing would
    // round twice.
    const mpz_class two53 = pow2(53);
    // Converting 2^53 + 1 to a double first would give 3002399751580330.5.
    EXPECT_TRUE(same_double(3002399751580331.0, true_div(two53 + 1, 3)));
    // The exact quotient is 2^50 + 2^-10. Doubles there are 2^-2 apart, so the remainder is far
    // below half a gap and disappears.
    EXPECT_TRUE(same_double(std::ldexp(1.0, 50), true_div(pow2(60) + 1, 1024)));
    // The quotient is 2^53 + 3, halfway between 2^53 + 2 and 2^53 + 4. The latter has the even
    // significand.
    EXPECT_TRUE(same_double(9007199254740996.0, true_div(2 * two53 + 6, 2)));  // tie, even
    EXPECT_TRUE(same_double(3.5, true_div(7, 2)));
    EXPECT_TRUE(same_double(7.0 / 3.0, true_div(7, 3)));
    EXPECT_TRUE(same_double(-2.0, true_div(6, -3)));
    EXPECT_TRUE(same_double(2.0, true_div(-6, -3)));
    // Zero and division by zero.
    EXPECT_TRUE(same_double(-0.0, true_div(0, -5)));
    EXPECT_TRUE(same_double(0.0, true_div(0, 5)));
    EXPECT_TRUE(same_double(-0.0, true_div(0, -pow10(400))));
    // Division by zero follows floating-point rules: a nonzero dividend gives an infinity with the
    // dividend's sign, and zero over zero gives NaN.
    EXPECT_TRUE(same_double(kInf, true_div(5, 0)));
    EXPECT_TRUE(same_double(-kInf, true_div(-pow10(400), 0)));
    EXPECT_TRUE(std::isnan(true_div(0, 0)));
    // Huge over huge: ordinary, subnormal, underflow and overflow results.
    EXPECT_TRUE(same_double(0.1, true_div(pow10(400), pow10(401))));
    EXPECT_TRUE(same_double(std::ldexp(1.0, 1020), true_div(pow2(1100), pow2(80))));
    // Below 2^-1022 the gap between doubles stays at 2^-1074. Three of these units are exact. Over
    // 2^1075 the quotient is 1.5 units, a tie that goes to 2, and one half of a unit is a tie that
    // goes to 0.
    EXPECT_TRUE(same_double(std::ldexp(3.0, -1074), true_div(3, pow2(1074))));
    EXPECT_TRUE(same_double(std::ldexp(2.0, -1074), true_div(3, pow2(1075))));  // tie, even
    EXPECT_TRUE(same_double(0.0, true_div(1, pow2(1075))));                     // tie, even
    // The divisor is one smaller than 2^1075, which lifts the quotient just above half a unit, so
    // it must become one unit instead of zero.
    EXPECT_TRUE(same_double(-std::ldexp(1.0, -1074), true_div(-1, pow2(1075) - 1)));
    EXPECT_TRUE(same_double(-0.0, true_div(pow10(300), -pow10(700))));
    // The quotient lies just under the least normal double, closer to it than to the largest
    // subnormal, so rounding carries from the subnormal into the normal range.
    EXPECT_TRUE(same_double(std::ldexp(1.0, -1022), true_div(pow2(1022) - 1, pow2(2044))));
    EXPECT_TRUE(same_double(kInf, true_div(pow10(700), pow10(300))));
    // The same overflow edge as for to_double, reached here through a division. One less in the
    // dividend must give the largest double, and in the last case the quotient falls short of the
    // edge by only 1/7.
    EXPECT_TRUE(same_double(-kInf, true_div(pow2(1024) - pow2(970), -1)));
    EXPECT_TRUE(
        same_double(-std::numeric_limits<double>::max(), true_div(pow2(1024) - pow2(970) - 1, -1)));
    EXPECT_TRUE(same_double(std::numeric_limits<double>::max(),
                            true_div((pow2(1024) - pow2(970)) * 7 - 1, 7)));
}

TEST(TrueDiv, RandomBigOperandsAreCorrectlyRounded) {
    std::mt19937_64 rng(2024);
    BigRandom gr(2024);
    const int rounds = 20000 / kScale;
    for (int i = 0; i < rounds; ++i) {
        // Sizes chosen so that quotients cover the normal, subnormal and overflow ranges.
        const auto nb = static_cast<unsigned long>(1 + rng() % 1200);
        // The dividend is between 1150 bits shorter and 1149 bits longer than the divisor, with a
        // floor of one bit. The quotient's size follows this difference, which takes it past both
        // ends of the double range.
        const long long spread = static_cast<long long>(rng() % 2300) - 1150;
        const long long na_signed = std::max<long long>(1, static_cast<long long>(nb) + spread);
        const auto na = static_cast<unsigned long>(na_signed);
        mpz_class a = i % 3 == 0 ? gr.runs(na) : gr.uniform(na);
        mpz_class b = i % 3 == 0 ? gr.runs(nb) : gr.uniform(nb);
        // uniform can return zero, and ratio cannot divide by it.
        if (b == 0) b = 1;
        if (rng() % 2) a = -a;
        if (rng() % 2) b = -b;
        const double r = true_div(a, b);
        const mpq_class v = ratio(a, b);
        ASSERT_TRUE(is_nearest(v, r)) << a.get_str(16) << " / " << b.get_str(16);
        // is_nearest ignores the sign of a zero, so it is checked here. A quotient that underflows
        // must still carry the sign of the true value, as in -0.0 for a tiny negative one. A zero
        // dividend is left to the specific cases.
        if (a != 0) {
            ASSERT_EQ(std::signbit(r), (a < 0) != (b < 0));
        }
    }
    // Products of a quotient and a divisor, plus or minus one: quotients that sit
    // right at or next to a double or a halfway point.
    for (int i = 0; i < rounds; ++i) {
        const auto nb = static_cast<unsigned long>(1 + rng() % 300);
        const mpz_class b = gr.uniform(nb) + 1;
        // A quotient of 54 to 56 bits is one to three bits longer than a double's significand, so
        // the surplus bits decide the rounding. Surplus bits of the form 1, 10 or 100 make an
        // exact tie.
        mpz_class q = gr.runs(static_cast<unsigned long>(54 + rng() % 3));
        q *= pow2(static_cast<unsigned long>(rng() % 200));
        // Adds -1, 0 or 1 to the product. The quotient then misses q by at most 1 / b, which is
        // enough to break a tie when q is one. The remainder must count however small it is.
        const mpz_class a = q * b + static_cast<long>(rng() % 3) - 1;
        ASSERT_TRUE(is_nearest(ratio(a, b), true_div(a, b)))
            << a.get_str(16) << " / " << b.get_str(16);
    }
}

// Adding, subtracting and multiplying two whole operands stays exact and whole. Division gives a
// double even when it comes out even, and one double operand is enough to make the result a
// double.
TEST(MixedArithmetic, WholeStaysExactRealSpreads) {
    const Whole big = pow10(30);
    EXPECT_EQ(num_text(num_add(Num(big), Num(Whole(1)))), "1000000000000000000000000000001");
    EXPECT_EQ(num_text(num_sub(Num(Whole(3)), Num(Whole(10)))), "-7");
    EXPECT_EQ(num_text(num_mul(Num(big), Num(big))), pow10(60).get_str());
    EXPECT_EQ(num_text(num_div(Num(Whole(7)), Num(Whole(2)))), "3.5");
    EXPECT_EQ(num_text(num_div(Num(Whole(6)), Num(Whole(3)))), "2.0");
    // The sign of the zero shows that the whole operands reach true_div's rule for zero quotients.
    EXPECT_EQ(num_text(num_div(Num(Whole(0)), Num(Whole(-5)))), "-0.0");
    EXPECT_EQ(num_text(num_add(Num(Whole(1)), Num(0.5))), "1.5");
    EXPECT_EQ(num_text(num_mul(Num(2.0), Num(Whole(3)))), "6.0");
    EXPECT_EQ(num_text(num_sub(Num(0.5), Num(0.5))), "0.0");
    EXPECT_EQ(num_text(num_div(Num(1.0), Num(Whole(0)))), "inf");
    // The whole operand becomes the nearest double before a real operation.
    EXPECT_EQ(num_text(num_add(Num(pow2(53) + 1), Num(0.0))), "9007199254740992.0");
    // The texts differ only by the .0, so the held alternative is checked directly too.
    EXPECT_TRUE(std::holds_alternative<Whole>(num_mul(Num(Whole(2)), Num(Whole(3)))));
    EXPECT_TRUE(std::holds_alternative<double>(num_div(Num(Whole(6)), Num(Whole(3)))));
}

// ---- Reading ----

TEST(ParseWhole, AcceptedTexts) {
    // The value column is the canonical text: no plus sign, leading zeros, underscores or white
    // space, and ASCII digits whatever the script. The long rows cross the places where a reader
    // that gathers digits in 64-bit pieces could slip, such as 18446744073709551615 and its
    // successor.
    const struct {
        std::string text;
        std::string value;
    } rows[] = {
        {" -12 \t", "-12"},
        {"+12", "12"},
        {"007", "7"},
        {"1_000", "1000"},
        {u8(0xFF11) + u8(0xFF12), "12"},                // full-width
        {u8(0x0661) + u8(0x0660) + u8(0x0669), "109"},  // Arabic-Indic
        {u8(0x06F4) + u8(0x0967) + "5", "415"},         // mixed scripts
        {u8(0x1D7CF) + u8(0x1D7CE), "10"},              // mathematical bold, 4-byte UTF-8
        {u8(0x00A0) + "5" + u8(0x3000), "5"},
        {u8(0x2028) + u8(0x0085) + "\r\n-3" + u8(0x202F) + u8(0x205F), "-3"},
        {"-0", "0"},
        {"0", "0"},
        {"1_2_3", "123"},
        {u8(0xFF11) + "_" + u8(0xFF12), "12"},
        {"123456789012345678901234567890123456789012345",
         "123456789012345678901234567890123456789012345"},
        {"-0000099999999999999999999999999999999999999999",
         "-99999999999999999999999999999999999999999"},
        {"18446744073709551615", "18446744073709551615"},
        {"18446744073709551616", "18446744073709551616"},
        {"9999999999999999999", "9999999999999999999"},
        {std::string(64, '9'), std::string(64, '9')},
        {cat("-", std::string(65, '7')), cat("-", std::string(65, '7'))},
        {"1_000_000_000_000_000_000_000_000_000_000_000_000_000",
         "1000000000000000000000000000000000000000"},
    };
    for (const auto& r : rows) {
        const std::optional<Whole> w = parse_whole(r.text);
        ASSERT_TRUE(w.has_value()) << r.text;
        EXPECT_EQ(whole_text(*w), r.value) << r.text;
    }
}

TEST(ParseWhole, RefusedTexts) {
    // Hex escapes take in as many hex digits as follow, so "\xFF" and "1" are separate literals to
    // keep the 1 a character of its own. The row with NUL gives its length explicitly, because
    // construction from a plain literal would stop at the zero byte.
    const std::string rows[] = {
        "",
        " ",
        u8(0x3000),
        "1.0",
        "1e3",
        "+ 1",
        "- 1",
        "+-1",
        "--1",
        "++1",
        "_1",
        "1_",
        "1__0",
        "-_1",
        "1 2",
        "0x10",
        "1,5",
        "+",
        "-",
        "12a",
        "a12",
        u8(0x2212) + "1",       // minus sign character
        u8(0x00B2),             // superscript two is not a decimal digit
        u8(0x2460),             // circled one
        u8(0x200B) + "1",       // zero width space is not white space
        u8(0xFEFF) + "1",       // byte order mark
        std::string("1\0", 2),  // NUL
        "\xFF"
        "1",         // invalid byte
        "1\xC3",     // cut sequence
        "\xC0\xB1",  // overlong "1"
        "\xC0\xA0"
        "1",             // overlong blank
        "\xE0\x80\xB1",  // overlong "1"
        "\xED\xA0\x80"
        "1",  // surrogate
        "\x80"
        "1",  // lone continuation byte
        "\xF4\x90\x80\x80"
        "1",          // beyond U+10FFFF
        "1\xEF\xBC",  // cut full-width digit
    };
    for (const std::string& t : rows) EXPECT_FALSE(parse_whole(t).has_value()) << t;
}

TEST(ParseWhole, DigitsOfEveryScriptAndEveryWhiteSpace) {
    // Every run of ten decimal digits reads as 0..9, in both readers.
    ASSERT_GE(unicode::digit_run_starts_count, 60u);
    // Walks the table of first digits, so a run added there is tested without a change here.
    for (std::size_t i = 0; i < unicode::digit_run_starts_count; ++i) {
        const char32_t zero = unicode::digit_run_starts[i];
        // The text is one, nine, zero in the given script, which reaches both ends of the run and
        // must read as 190.
        const std::string t = cat(u8(zero + 1), u8(zero + 9), u8(zero));
        const std::optional<Whole> w = parse_whole(t);
        ASSERT_TRUE(w.has_value()) << std::hex << static_cast<unsigned>(zero);
        EXPECT_EQ(*w, 190) << std::hex << static_cast<unsigned>(zero);
        // Comparing an optional with a number fails when it is empty, so a refused text is
        // reported instead of being dereferenced.
        EXPECT_EQ(parse_real(cat(u8(zero + 2), ".", u8(zero + 5))), 2.5);
    }
    // Known digits and neighbours that are not digits.
    EXPECT_EQ(parse_whole(cat(u8(0x0BE7), u8(0x0BE6))), 10);    // Tamil
    EXPECT_EQ(parse_whole(cat(u8(0x1FBF7), u8(0x104A3))), 73);  // segmented, Osmanya
    // This character comes right after full-width nine, so a range check that is one too wide
    // would accept it. The Tamil sign on the next line follows its digit nine in the same way.
    EXPECT_FALSE(parse_whole(u8(0xFF1A)).has_value());          // full-width colon
    EXPECT_FALSE(parse_whole(u8(0x0BF0)).has_value());          // Tamil ten (No)
    EXPECT_FALSE(parse_whole(u8(0x2155)).has_value());          // vulgar fraction
    // Each White_Space character is accepted at both ends, and only there.
    const char32_t spaces[] = {0x09,   0x0A,   0x0B,   0x0C,   0x0D,   0x20,   0x85,
                               0xA0,   0x1680, 0x2000, 0x2001, 0x2002, 0x2003, 0x2004,
                               0x2005, 0x2006, 0x2007, 0x2008, 0x2009, 0x200A, 0x2028,
                               0x2029, 0x202F, 0x205F, 0x3000};
    for (char32_t sp : spaces) {
        EXPECT_EQ(parse_whole(cat(u8(sp), "-4", u8(sp), u8(sp))), -4) << static_cast<unsigned>(sp);
        EXPECT_EQ(parse_real(cat(u8(sp), u8(sp), "4.5", u8(sp))), 4.5) << static_cast<unsigned>(sp);
        // White space is trimmed at the ends only. Between a sign and its digits, or between two
        // digits, it makes the text invalid.
        EXPECT_FALSE(parse_whole(cat("-", u8(sp), "4")).has_value()) << static_cast<unsigned>(sp);
        EXPECT_FALSE(parse_real(cat("4", u8(sp), "5")).has_value()) << static_cast<unsigned>(sp);
    }
    // These controls and invisible characters resemble blanks but lack the White_Space property,
    // so they must not be trimmed.
    for (char32_t not_space : {0x1C, 0x1F, 0x180E, 0x200B, 0x2060, 0xFEFF}) {
        EXPECT_FALSE(parse_whole(cat(u8(not_space), "4")).has_value())
            << static_cast<unsigned>(not_space);
    }
}

TEST(ParseReal, AcceptedTexts) {
    // A value out of range is not an error: it reads as infinity or as a zero with the sign of the
    // text. The rows with 1000 further digits depend on the last of them: 9007199254740993 is a
    // tie, and a single 1 a thousand places later lifts the result to 9007199254740994. Zeros can
    // also cancel a large exponent, as in the rows that give 1.0.
    const struct {
        std::string text;
        double value;
    } rows[] = {
        {" 1.5 ", 1.5},
        {"1e3", 1000.0},
        {".5", 0.5},
        {"5.", 5.0},
        {"5.e1", 50.0},
        {".5E-1", 0.05},
        {"INF", kInf},
        {"inf", kInf},
        {"-Infinity", -kInf},
        {"+InFiNiTy", kInf},
        {"  -inf\t", -kInf},
        {"-0", -0.0},
        {"-0.0e5", -0.0},
        {"+0", 0.0},
        {"0.000", 0.0},
        {"1e400", kInf},
        {"-1e400", -kInf},
        {"1e-400", 0.0},
        {"-1e-400", -0.0},
        {"1.8e308", kInf},
        {"2e-324", 0.0},
        {"-2.5e-324", -5e-324},  // just above half the least subnormal
        {"5e-324", 5e-324},
        {"1e99999999999999999999999999", kInf},
        {"-1e-99999999999999999999999999", -0.0},
        {"0e99999999999999999999999999", 0.0},
        {"1_000.000_5", 1000.0005},
        {"1e1_0", 1e10},
        {u8(0xFF11) + "." + u8(0xFF15) + "e" + u8(0xFF12), 150.0},
        {u8(0x0663) + ".25", 3.25},
        {u8(0x00A0) + "-2.5" + u8(0x3000), -2.5},
        {"0.1", 0.1},
        {"2.2250738585072011e-308", 2.2250738585072011e-308},
        {"1.7976931348623157e308", 1.7976931348623157e308},
        {"9007199254740993", 9007199254740992.0},  // tie, even
        {cat("9007199254740993", std::string(1000, '0'), "1e-1001"), 9007199254740994.0},
        {cat("9007199254740992.", std::string(1000, '9')), 9007199254740992.0},
        {cat("0.", std::string(400, '0'), "1e401"), 1.0},
        {cat("1", std::string(400, '0'), "e-400"), 1.0},
        {std::string(500, '0') + "7", 7.0},
    };
    for (const auto& r : rows) {
        const std::optional<double> d = parse_real(r.text);
        ASSERT_TRUE(d.has_value()) << r.text;
        // same_double is needed for the rows that give -0.0, which EXPECT_EQ would accept as 0.0.
        EXPECT_TRUE(same_double(r.value, *d)) << r.text;
    }
    for (const char* t : {"nan", "NaN", "-nan", "+NAN", " nan "}) {
        const std::optional<double> d = parse_real(t);
        ASSERT_TRUE(d.has_value()) << t;
        EXPECT_TRUE(std::isnan(*d)) << t;
    }
}

TEST(ParseReal, RefusedTexts) {
    // The number part needs at least one digit, on either side of the point, and an exponent mark
    // needs digits after it. Underscores are allowed only between two digits, so not beside the
    // point, the exponent mark or either end. Words must match as a whole, which rules out infin
    // and nan1.
    const std::string rows[] = {
        "",
        " ",
        "1,5",
        "0x10",
        "0x1p3",
        "1e",
        "e5",
        "1e+",
        "1e-",
        ".",
        "-.",
        "1..2",
        "1.2.3",
        ".e5",
        "+-1",
        "--1",
        "+ 1",
        "- 1.5",
        "_1.5",
        "1_.5",
        "1._5",
        "1.5_",
        "1__5",
        "1_e5",
        "1e_5",
        "1e5_",
        "1 .5",
        "1. 5",
        "1e 5",
        "infin",
        "infinit",
        "infinityy",
        "in f",
        "nana",
        "nan1",
        "inf1",
        "1inf",
        "- inf",
        "1e5.5",
        "1E5e5",
        "1f",
        "1d",
        "1.0L",
        "\xFF"
        "1.5",
        "1.5\xC3",
        u8(0x00B2),
        cat(u8(0x2212), "1.5"),
        cat("1", u8(0x066B), "5"),  // Arabic decimal separator
        "٫5",
    };
    for (const std::string& t : rows) EXPECT_FALSE(parse_real(t).has_value()) << t;
}

TEST(ParseReal, HalfwayPointsBetweenDoublesAreRoundedToEven) {
    // The exact decimal expansion of the midpoint of two neighbouring doubles, and the
    // same nudged by one unit in its last digit either way.
    std::mt19937_64 rng(99);
    std::uniform_real_distribution<double> mantissa(1.0, 2.0);
    for (int i = 0; i < 2000 / kScale; ++i) {
        // Magnitudes run from 2^-100 to just under 2^100, so the midpoints include both long
        // fractions and large integers.
        const double x = std::ldexp(mantissa(rng), static_cast<int>(rng() % 200) - 100);
        const double next = std::nextafter(x, kInf);
        const mpq_class mid = (exact(x) + exact(next)) / 2;
        // mid = num / 2^k exactly, so mid = num * 5^k / 10^k.
        const mpz_class den = mid.get_den();
        // The denominator is a power of two, 2^k, whose binary form has k + 1 digits. For a whole
        // midpoint it is 1 and k is 0.
        const auto k = static_cast<unsigned long>(mpz_sizeinbase(den.get_mpz_t(), 2) - 1);
        mpz_class five_k;
        mpz_ui_pow_ui(five_k.get_mpz_t(), 5, k);
        // These digits with the exponent -k are the midpoint without any rounding. For 3/2, k is 1
        // and 3 * 5 gives 15, read as 15e-1. If one digit were lost, the case would no longer be a
        // tie.
        const mpz_class digits = mid.get_num() * five_k;
        const std::string exp = cat("e-", std::to_string(k));
        // Neighbouring doubles have consecutive bit patterns, so exactly one of the two is even.
        const double even = (bits(x) & 1) == 0 ? x : next;
        EXPECT_TRUE(same_double(even, parse_real(digits.get_str() + exp).value()));
        // One unit in the last digit breaks the tie, so the result no longer depends on which
        // neighbour is even.
        EXPECT_TRUE(same_double(next, parse_real(mpz_class(digits + 1).get_str() + exp).value()));
        EXPECT_TRUE(same_double(x, parse_real(mpz_class(digits - 1).get_str() + exp).value()));
        EXPECT_TRUE(same_double(-even, parse_real(cat("-", digits.get_str(), exp)).value()));
    }
}

// ---- Properties ----

TEST(FloatText, ReadsBackToTheSameDoubleAndPicksTheRightForm) {
    std::mt19937_64 rng(12345);
    const int rounds = 300000 / kScale;
    for (int i = 0; i < rounds; ++i) {
        // Random bit patterns give each exponent the same chance, so very large and very small
        // values, subnormals included, appear as readily as ordinary ones.
        const double x = std::bit_cast<double>(rng());
        // The text nan cannot preserve the bits of a particular NaN, so the bit comparison below
        // would not hold.
        if (std::isnan(x)) continue;
        const std::string t = float_text(x);
        const std::optional<double> back = parse_real(t);
        ASSERT_TRUE(back.has_value()) << t;
        ASSERT_EQ(bits(x), bits(*back)) << t;
        const double ax = std::fabs(x);
        // Zero is excluded because it prints plainly although it is smaller than 1e-4.
        const bool scientific = ax != 0 && (ax < 1e-4 || ax >= 1e16);
        ASSERT_EQ(t.find('e') != std::string::npos, scientific) << t;
        if (!scientific) {
            const std::size_t point = t.find('.');
            ASSERT_NE(point, std::string::npos) << t;
            ASSERT_LT(point + 1, t.size()) << t;
        } else {
            // Exponent with a sign and at least two digits.
            const std::size_t e = t.find('e');
            ASSERT_TRUE(t[e + 1] == '+' || t[e + 1] == '-') << t;
            // Subtracting the position of the e, the e itself and the sign leaves the number of
            // exponent digits, two in 1e-07.
            ASSERT_GE(t.size() - e - 2, 2u) << t;
        }
    }
}

// Independent reference: the p-digit decimal nearest to the exact value of |x| > 0,
// halfway to even, as (digits without trailing zeros, exponent of the first digit).
std::pair<std::string, long> reference_sig(double x, int p) {
    // The value must be finite and nonzero: exact cannot hold an infinity and zero has no first
    // digit.
    const mpq_class v = exact(std::fabs(x));
    // Only an estimate, since log10 rounds and can be one off near a power of ten. The two loops
    // below compare exactly and stop when 10^e <= v < 10^(e + 1).
    long e = static_cast<long>(std::floor(std::log10(std::fabs(x))));
    auto power = [](long n) {
        return n >= 0 ? mpq_class(pow10(static_cast<unsigned long>(n)))
                      : mpq_class(mpz_class(1), pow10(static_cast<unsigned long>(-n)));
    };
    while (power(e) > v) --e;
    while (power(e + 1) <= v) ++e;
    // Moves the p wanted digits in front of the point. For 0.125 and p = 2, e is -1 and the scaled
    // value is 0.125 / 10^-2 = 12.5. The cut gives 12 with a fraction of exactly one half, and
    // since 12 is even it stays.
    const mpq_class scaled = v / power(e - p + 1);
    mpz_class n = scaled.get_num() / scaled.get_den();
    const mpq_class frac = scaled - mpq_class(n);
    const int cmp_half = cmp(frac, mpq_class(1, 2));
    if (cmp_half > 0 || (cmp_half == 0 && n % 2 != 0)) ++n;
    // Rounding up can produce one digit too many. For 9.996 and p = 3, 999.6 becomes 1000, which
    // is rewritten as 100 with the exponent raised from 0 to 1.
    if (n == pow10(static_cast<unsigned long>(p))) {
        n = pow10(static_cast<unsigned long>(p - 1));
        ++e;
    }
    std::string digits = n.get_str();
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
    return {digits, e};
}

// Reads a format_sig text back into (digits without trailing zeros, exponent of the
// first digit, written in scientific form).
struct SigParts {
    bool negative = false;
    std::string digits;
    long exp = 0;
    bool scientific = false;
};

// Expects the text of a finite, nonzero number. For 0.0, inf or nan there is no usable first digit
// to find below.
SigParts split_sig(std::string t) {
    SigParts s;
    if (!t.empty() && t[0] == '-') {
        s.negative = true;
        t.erase(0, 1);
    }
    const std::size_t e = t.find('e');
    long shift = 0;
    if (e != std::string::npos) {
        s.scientific = true;
        // stol accepts the sign and the leading zero, so e+03 gives 3 and e-05 gives -5.
        shift = std::stol(t.substr(e + 1));
        t.erase(e);
    }
    const std::size_t point = t.find('.');
    std::string all = point == std::string::npos ? t : t.substr(0, point) + t.substr(point + 1);
    const long int_len = static_cast<long>(point == std::string::npos ? t.size() : point);
    const std::size_t first = all.find_first_not_of('0');
    // The exponent is the place of the first nonzero digit relative to the point, plus the written
    // exponent. For 0.000123 the digits are 0000123 with one before the point and the first
    // nonzero at index 4, so it is 1 - 1 - 4 = -4. For 1.2e+03 it is 1 - 1 - 0 + 3 = 3.
    s.exp = int_len - 1 - static_cast<long>(first) + shift;
    s.digits = all.substr(first);
    while (s.digits.size() > 1 && s.digits.back() == '0') s.digits.pop_back();
    return s;
}

TEST(FormatSig, AgreesWithExactRoundingOfTheBinaryValue) {
    std::mt19937_64 rng(777);
    const int rounds = 20000 / kScale;
    for (int i = 0; i < rounds; ++i) {
        double x = 0;
        switch (i % 3) {
            case 0:  // any finite double
                // Draws again until the value is finite and nonzero, as reference_sig requires.
                do x = std::bit_cast<double>(rng());
                while (!std::isfinite(x) || x == 0);
                break;
            case 1:  // short binary fractions: many exact halfway cases
                x = std::ldexp(static_cast<double>(1 + rng() % 100000),
                               -static_cast<int>(rng() % 12));
                break;
            default:  // the sizes the game prints
                x = std::ldexp(std::uniform_real_distribution<double>(1, 2)(rng),
                               static_cast<int>(rng() % 40) - 20);
        }
        if (rng() % 4 == 0) x = -x;
        const int p = 1 + static_cast<int>(rng() % 8);
        const std::string t = format_sig(x, p);
        const auto [digits, e] = reference_sig(x, p);
        const SigParts got = split_sig(t);
        ASSERT_EQ(got.negative, x < 0) << t;
        ASSERT_EQ(got.digits, digits) << t << " p=" << p;
        ASSERT_EQ(got.exp, e) << t << " p=" << p;
        // The choice of notation uses the exponent after rounding. 9.996 at three digits has e = 1
        // after the carry, and 1 < 2 keeps it plain as 10.0.
        ASSERT_EQ(got.scientific, !(e >= -4 && e < p - 1)) << t << " p=" << p;
        if (!got.scientific) {
            ASSERT_LT(t.find('.') + 1, t.size()) << t;
        }
    }
}

// adaptive_round is the number that parse_real reads back from adaptive_sig, bit for bit.
TEST(AdaptiveRound, IsTheRoundedTextReadBack) {
    const double tiny = std::numeric_limits<double>::denorm_min();
    // Rounding can leave the double range: the largest double prints as 1.798e+308, which lies
    // beyond the overflow edge and reads back as infinity. adaptive_round has to return infinity
    // as well.
    const double big = std::numeric_limits<double>::max();
    std::vector<double> xs = {2.3456,  0.5678, 12.3456, 0.9985, 1.125, 0.0625, 10.125,
                              9999.5,  9999.4, 0.999,   9.99,   9.995, 0.9995, 1e-7,
                              1e-23,   1e-24,  12345.0, 1e22,   1e23,  tiny,   big,
                              -2.3456, -0.0,   0.0,     kInf,   -kInf};
    // For each listed value, takes the double just below it, the value itself and the one just
    // above, so that a switch in the number of digits or a power of ten is tested from both sides.
    for (double b : {0.999, 9.99, 1e-5, 1e-3, 0.1, 1.0, 10.0, 100.0, 1000.0, 10000.0})
        for (double x = std::nextafter(b, 0.0), i = 0; i < 3; x = std::nextafter(x, kInf), ++i)
            xs.push_back(x);
    std::mt19937_64 rng(99);
    for (int i = 0; i < 20000 / kScale; ++i) {
        switch (i % 3) {
            case 0:  // the sizes of answer times and shares
                // Drawing the exponent evenly gives each power of ten from 1e-9 to 1e5 the same
                // share of cases.
                xs.push_back(std::pow(10.0, std::uniform_real_distribution<double>(-9, 5)(rng)));
                break;
            case 1:  // exact halfway cases of 2 to 4 digits
                xs.push_back(std::ldexp(static_cast<double>(1 + rng() % 200000),
                                        -static_cast<int>(rng() % 14)));
                break;
            default:  // any finite double
                double x = 0;
                do x = std::bit_cast<double>(rng());
                while (!std::isfinite(x));
                xs.push_back(x);
        }
    }
    for (double x : xs) {
        // The expected value goes through the text, so a shortcut in adaptive_round must agree
        // with rounding to decimal first and to the nearest double afterwards.
        const std::optional<double> expected = parse_real(adaptive_sig(x));
        ASSERT_TRUE(expected.has_value()) << adaptive_sig(x);
        ASSERT_TRUE(same_double(*expected, adaptive_round(x))) << adaptive_sig(x);
    }
    EXPECT_TRUE(std::isnan(adaptive_round(std::numeric_limits<double>::quiet_NaN())));
}

TEST(NumberTexts, AppendToWhatIsThere) {
    const Whole two64 = pow2(64);
    // The rows surround the edges of signed and unsigned 64-bit integers, including the most
    // negative one, whose magnitude does not fit the signed type.
    const struct {
        Whole w;
        const char* text;
    } wholes[] = {{Whole(0), "0"},
                  {Whole(-7), "-7"},
                  {whole_i64(std::numeric_limits<std::int64_t>::max()), "9223372036854775807"},
                  {whole_i64(std::numeric_limits<std::int64_t>::min()), "-9223372036854775808"},
                  {Whole(two64 / 2), "9223372036854775808"},
                  {Whole(-two64 / 2 - 1), "-9223372036854775809"},
                  {Whole(two64), "18446744073709551616"},
                  {Whole(-two64 * two64), "-340282366920938463463374607431768211456"}};
    for (const auto& c : wholes) {
        // The text already present must survive, which shows that the function appends and does
        // not overwrite.
        std::string out = "n=";
        append_whole(out, c.w);
        EXPECT_EQ(out, std::string("n=") + c.text);
        EXPECT_EQ(whole_text(c.w), c.text);
        long v = 0;
        // The expectation comes from the limits of long, whose width differs between platforms, so
        // it must not be written as a constant 64-bit range.
        const bool fits =
            c.w >= std::numeric_limits<long>::min() && c.w <= std::numeric_limits<long>::max();
        EXPECT_EQ(fits_long(c.w, v), fits) << c.text;
        // The output is looked at only when the number fits, so nothing is required of it
        // otherwise.
        if (fits) {
            EXPECT_EQ(Whole(v), c.w) << c.text;
        }
    }
    std::string out = "x";
    append_float(out, 100.0);
    append_float(out, -kInf);
    append_num(out, Num(Whole(12)));
    append_num(out, Num(0.5));
    // The pieces 100.0, -inf, 12 and 0.5 follow the x with no separator, so the 12 and the 0.5 run
    // together as 120.5.
    EXPECT_EQ(out, "x100.0-inf120.5");
}

// Whole numbers of every size the game writes agree with GMP's own conversion: powers of
// ten and their neighbours (the 19-digit groups' edges), limb edges, and random values.
TEST(NumberTexts, WholeTextsAgreeWithGmp) {
    std::vector<Whole> values;
    // Around each power of ten the digit count changes: p - 1 is k nines, while p is a one and k
    // zeros. A converter that works in groups must keep the zeros inside and in front of the lower
    // groups.
    for (int k = 17; k <= 700; ++k) {
        const Whole p = pow10(k);
        values.insert(values.end(), {p - 1, p, p + 1});
    }
    // Each step adds one 64-bit limb, up to 36 of them. p - 1 fills its limbs with ones, and p is
    // the first number that needs another limb.
    for (int bits = 64; bits <= 64 * 36; bits += 64) {
        const Whole p = pow2(bits);
        values.insert(values.end(), {p - 1, p, p + 1});
    }
    std::mt19937_64 rng(31);
    for (int i = 0; i < 2000; ++i) values.push_back(random_limbs(rng, 34));
    for (const Whole& w : values)
        for (const Whole& v : {w, Whole(-w)}) ASSERT_EQ(whole_text(v), v.get_str()) << v.get_str();
}

TEST(Round2, AgreesWithExactRoundingToTwoPlaces) {
    std::mt19937_64 rng(4242);
    for (int i = 0; i < 20000 / kScale; ++i) {
        double x = 0;
        if (i % 2) {
            x = std::ldexp(std::uniform_real_distribution<double>(1, 2)(rng),
                           static_cast<int>(rng() % 70) - 20);
        } else {  // quarters and eighths of cents: exact halfway cases
            // The numerator counts eighths of a cent. 100 gives 12.5 cents, or 0.125, which a
            // double holds exactly and which is therefore a true tie.
            x = static_cast<double>(rng() % 1000000) / 8.0 / 100.0;
        }
        if (rng() % 3 == 0) x = -x;
        // The value in hundredths, computed exactly. Multiplying the double by 100 would round and
        // could create or hide a tie.
        const mpq_class v = exact(x) * 100;
        mpz_class n = v.get_num() / v.get_den();  // towards zero
        const mpq_class frac = abs(v - mpq_class(n));
        const int c = cmp(frac, mpq_class(1, 2));
        // The division cut towards zero, so rounding up in size means a step in the direction of
        // x's sign. The test n % 2 != 0 also works for negative n, where the remainder is -1.
        if (c > 0 || (c == 0 && n % 2 != 0)) n += x < 0 ? -1 : 1;
        double expected = parse_real(n.get_str() + "e-2").value();
        // An integer n of zero has lost the sign, so it is taken from x: -0.004 must give -0.0.
        if (expected == 0) expected = std::copysign(0.0, x);
        ASSERT_TRUE(same_double(expected, round2(x))) << float_text(x);
    }
}

}  // namespace
}  // namespace numbrook
