// Decimal digit groups: limbs divided into groups by a multiply with the reciprocal of 10^19,
// groups written as text by vector steps (SSE2, and AVX2 when the processor has it).
#include "numbrook/text/decimal_groups.hpp"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstring>
#include <stdexcept>
#include <utility>

#include "numbrook/text/numbers.hpp"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <cpuid.h>
#include <immintrin.h>
#define NUMBROOK_GROUPS_AVX2 1
#endif

namespace numbrook {

namespace {

__extension__ typedef unsigned __int128 uint128;

// floor((2^128 - 1) / d) - 2^64 for a divisor d with its top bit set: the reciprocal that
// divide_step multiplies by.
constexpr std::uint64_t limb_inverse(std::uint64_t d) {
    return static_cast<std::uint64_t>(~static_cast<uint128>(0) / d);
}

// (high * 2^64 + low) / d for a d with its top bit set and high < d, by multiplying with
// inverse = limb_inverse(d); the remainder into rem.
inline std::uint64_t divide_step(std::uint64_t high, std::uint64_t low, std::uint64_t d,
                                 std::uint64_t inverse, std::uint64_t& rem) {
    uint128 q = static_cast<uint128>(high) * inverse;
    q += (static_cast<uint128>(high + 1) << 64) | low;
    auto qh = static_cast<std::uint64_t>(q >> 64);
    const auto ql = static_cast<std::uint64_t>(q);
    std::uint64_t r = low - qh * d;
    // The first correction is taken about half the time: without a branch.
    const std::uint64_t mask = 0 - static_cast<std::uint64_t>(r > ql);
    qh += mask;
    r += d & mask;
    if (r >= d) [[unlikely]] {
        ++qh;
        r -= d;
    }
    rem = r;
    return qh;
}

// 10^19 has its top bit set, so one division step needs no normalising shift.
constexpr std::uint64_t kGroupBase = DecimalGroups::base;
constexpr std::uint64_t kGroupInverse = limb_inverse(kGroupBase);

// (high * 2^64 + low) / 10^19 with high < 10^19; the remainder into rem.
inline std::uint64_t group_divide(std::uint64_t high, std::uint64_t low, std::uint64_t& rem) {
    return divide_step(high, low, kGroupBase, kGroupInverse, rem);
}

constexpr char kDigitPairs[] =
    "0001020304050607080910111213141516171819202122232425262728293031323334353637383940414243"
    "4445464748495051525354555657585960616263646566676869707172737475767778798081828384858687"
    "888990919293949596979899";

#if !defined(__SSE2__)
// The 8 digits of v < 10^8 at p, all lanes at once: two halves of 4 digits, then 2, then
// 1 per byte (little-endian bytes, so the first digit lands first).
inline void put_eight_digits(char* p, std::uint64_t v) {
    std::uint64_t y = (v / 10000) | ((v % 10000) << 32);
    std::uint64_t q = ((y * 5243) >> 19) & 0x0000007F0000007FULL;  // / 100 below 43699
    y = q | ((y - q * 100) << 16);
    q = ((y * 103) >> 10) & 0x000F000F000F000FULL;  // / 10 below 179
    y = q | ((y - q * 10) << 8);
    y += 0x3030303030303030ULL;
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(p, &y, 8);
    } else {
        for (int i = 0; i < 8; ++i) p[i] = static_cast<char>(y >> (8 * i));
    }
}
#endif

// A group v < 10^19 as its top 3 digits and two halves of 8: v = (top * 10^8 + hi) * 10^8 + lo.
struct GroupParts {
    std::uint64_t top, hi, lo;
};

inline GroupParts split_group(std::uint64_t v) {
    const std::uint64_t high = v / 100000000ULL;  // below 10^11
    const std::uint64_t top = high / 100000000ULL;
    return {top, high - top * 100000000ULL, v - high * 100000000ULL};
}

// The 3 digits of top < 1000 at p.
inline void put_three_digits(char* p, std::uint64_t top) {
    const std::uint64_t hundreds = (top * 41) >> 12;  // top / 100 below 1000
    p[0] = static_cast<char>('0' + hundreds);
    std::memcpy(p + 1, kDigitPairs + 2 * (top - 100 * hundreds), 2);
}

// The 16 digits of hi * 10^8 + lo at p, for hi, lo < 10^8, leading zeros included.
inline void put_sixteen_digits(char* p, std::uint64_t hi, std::uint64_t lo) {
#if defined(__SSE2__)
    // put_eight_digits on both halves at once: 64-bit lanes split into 4-digit quarters
    // (x / 10^4 is x * 109951163 >> 40 below 10^8), then 16-bit lanes into a pair of 2-digit
    // values, then a digit per byte.
    const __m128i x = _mm_set_epi64x(static_cast<long long>(lo), static_cast<long long>(hi));
    const __m128i quarter = _mm_srli_epi64(_mm_mul_epu32(x, _mm_set1_epi64x(109951163)), 40);
    const __m128i rest = _mm_sub_epi64(x, _mm_mul_epu32(quarter, _mm_set1_epi64x(10000)));
    const __m128i w = _mm_or_si128(quarter, _mm_slli_epi64(rest, 32));
    __m128i q = _mm_srli_epi16(_mm_mulhi_epu16(w, _mm_set1_epi16(5243)), 3);  // / 100
    const __m128i y = _mm_or_si128(
        q, _mm_slli_epi32(_mm_sub_epi16(w, _mm_mullo_epi16(q, _mm_set1_epi16(100))), 16));
    q = _mm_srli_epi16(_mm_mullo_epi16(y, _mm_set1_epi16(103)), 10);  // / 10
    const __m128i z = _mm_or_si128(
        q, _mm_slli_epi16(_mm_sub_epi16(y, _mm_mullo_epi16(q, _mm_set1_epi16(10))), 8));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p), _mm_add_epi8(z, _mm_set1_epi8('0')));
#else
    put_eight_digits(p, hi);
    put_eight_digits(p + 8, lo);
#endif
}

// The 19 digits of v < 10^19 at p, leading zeros included.
inline void put_group(char* p, std::uint64_t v) {
    const GroupParts parts = split_group(v);
    put_three_digits(p, parts.top);
    put_sixteen_digits(p + 3, parts.hi, parts.lo);
}

// group[n - 1], group[n - 2], .. group[0] at p, 19 digits each.
inline void put_groups(char* p, const std::uint64_t* group, std::size_t n) {
    for (std::size_t i = n; i-- > 0; p += 19) put_group(p, group[i]);
}

#if defined(NUMBROOK_GROUPS_AVX2)
// Whether the processor has AVX2 and the system keeps its registers. Asked at the first long
// number, not at start-up: the compiler's own check runs at every start, and each processor
// query costs a trip to the hypervisor in a virtual machine.
bool has_avx2() {
    unsigned a = 0, b = 0, c = 0, d = 0;
    if (!__get_cpuid(1, &a, &b, &c, &d) || !(c & bit_OSXSAVE) || !(c & bit_AVX)) return false;
    unsigned xcr0 = 0, xcr0_high = 0;
    __asm__("xgetbv" : "=a"(xcr0), "=d"(xcr0_high) : "c"(0));
    if ((xcr0 & 6) != 6) return false;  // the SSE and AVX register state
    if (!__get_cpuid_count(7, 0, &a, &b, &c, &d)) return false;
    return (b & bit_AVX2) != 0;
}

// put_groups with the vector steps of put_sixteen_digits on two groups at once.
[[gnu::target("avx2")]] void put_groups_avx2(char* p, const std::uint64_t* group, std::size_t n) {
    std::size_t i = n;
    for (; i >= 2; i -= 2, p += 38) {
        const GroupParts a = split_group(group[i - 1]), b = split_group(group[i - 2]);
        put_three_digits(p, a.top);
        put_three_digits(p + 19, b.top);
        const __m256i x =
            _mm256_set_epi64x(static_cast<long long>(b.lo), static_cast<long long>(b.hi),
                              static_cast<long long>(a.lo), static_cast<long long>(a.hi));
        const __m256i quarter =
            _mm256_srli_epi64(_mm256_mul_epu32(x, _mm256_set1_epi64x(109951163)), 40);
        const __m256i rest =
            _mm256_sub_epi64(x, _mm256_mul_epu32(quarter, _mm256_set1_epi64x(10000)));
        const __m256i w = _mm256_or_si256(quarter, _mm256_slli_epi64(rest, 32));
        __m256i q = _mm256_srli_epi16(_mm256_mulhi_epu16(w, _mm256_set1_epi16(5243)), 3);
        const __m256i y = _mm256_or_si256(
            q, _mm256_slli_epi32(_mm256_sub_epi16(w, _mm256_mullo_epi16(q, _mm256_set1_epi16(100))),
                                 16));
        q = _mm256_srli_epi16(_mm256_mullo_epi16(y, _mm256_set1_epi16(103)), 10);
        const __m256i z = _mm256_add_epi8(
            _mm256_or_si256(
                q, _mm256_slli_epi16(
                       _mm256_sub_epi16(y, _mm256_mullo_epi16(q, _mm256_set1_epi16(10))), 8)),
            _mm256_set1_epi8('0'));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p + 3), _mm256_castsi256_si128(z));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p + 22), _mm256_extracti128_si256(z, 1));
    }
    if (i == 1) put_group(p, group[0]);
}
#endif

}  // namespace

bool decimal_groups(const Whole& w, DecimalGroups& g) {
    static_assert(GMP_NUMB_BITS == 64 && sizeof(mp_limb_t) == sizeof(std::uint64_t));
    mpz_srcptr z = w.get_mpz_t();
    std::size_t n = mpz_size(z);
    if (n > DecimalGroups::max_limbs) return false;
    std::array<std::uint64_t, DecimalGroups::max_limbs> rest;
    std::copy(mpz_limbs_read(z), mpz_limbs_read(z) + n, rest.begin());
    std::size_t count = 0;
    // Two groups a pass: the second division runs one limb behind the first, so the two
    // chains of dependent steps overlap.
    while (n > 1) {
        std::uint64_t r1 = 0, r2 = 0;
        for (std::size_t i = n; i-- > 0;)
            rest[i] = group_divide(r2, group_divide(r1, rest[i], r1), r2);
        g.group[count++] = r1;
        g.group[count++] = r2;
        while (n > 0 && rest[n - 1] == 0) --n;
    }
    if (n == 1) {
        std::uint64_t r = 0;
        const std::uint64_t q = group_divide(0, rest[0], r);
        g.group[count++] = r;
        if (q != 0) g.group[count++] = q;
    }
    while (count > 1 && g.group[count - 1] == 0) --count;
    if (count == 0) g.group[count++] = 0;
    g.count = count;
    return true;
}

void multiply_groups(const DecimalGroups& g, std::uint64_t m, DecimalGroups& product) {
    std::uint64_t carry = 0;
    for (std::size_t i = 0; i < g.count; ++i) {
        // g.group[i] * m + carry < 10^38, so its high word is below 10^19.
        const uint128 t = static_cast<uint128>(g.group[i]) * m + carry;
        carry = group_divide(static_cast<std::uint64_t>(t >> 64), static_cast<std::uint64_t>(t),
                             product.group[i]);
    }
    product.count = g.count;
    if (carry != 0) {
        if (product.count == product.group.size())
            throw std::length_error("decimal groups overflow");
        product.group[product.count++] = carry;
    }
    if (m == 0) product.count = 1;
}

void append_groups(std::string& out, const DecimalGroups& g, bool negative) {
    // Room for the sign and 19 digits of the top group, which are written in place and
    // followed by the other groups; the size is cut to what was written.
    const std::uint64_t top = g.group[g.count - 1];
    const std::size_t at = out.size();
    const std::size_t most = 1 + 19 * g.count;
    out.resize(at + most);
    char* p = out.data() + at;
    if (negative && (top != 0 || g.count > 1)) *p++ = '-';
    p = std::to_chars(p, out.data() + at + most, top).ptr;
    const std::size_t rest = g.count - 1;
#if defined(NUMBROOK_GROUPS_AVX2)
    static const bool avx2 = has_avx2();
    if (avx2)
        put_groups_avx2(p, g.group.data(), rest);
    else
#endif
        put_groups(p, g.group.data(), rest);
    out.resize(static_cast<std::size_t>(p - out.data()) + 19 * rest);
}

void add_groups(std::span<const std::uint64_t> a, std::span<const std::uint64_t> b,
                DecimalGroups& sum) {
    if (a.size() < b.size()) std::swap(a, b);
    std::uint64_t carry = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // a[i] + carry <= 10^19 fits; adding b[i] could pass 2^64, so compare first. No
        // branch: carries come at random.
        const std::uint64_t x = a[i] + carry;
        const std::uint64_t y = i < b.size() ? b[i] : 0;
        carry = y >= kGroupBase - x ? 1 : 0;
        sum.group[i] = x + y - (kGroupBase & (0 - carry));  // modulo 2^64, exact
    }
    sum.count = a.size();
    if (carry) {
        if (sum.count == sum.group.size()) throw std::length_error("decimal groups overflow");
        sum.group[sum.count++] = 1;
    }
}

int compare_groups(std::span<const std::uint64_t> a, std::span<const std::uint64_t> b) {
    if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
    for (std::size_t i = a.size(); i-- > 0;) {
        if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
    }
    return 0;
}

void whole_from_groups(const DecimalGroups& g, bool negative, Whole& w) {
    mpz_ptr z = w.get_mpz_t();
    set_u64(z, g.group[g.count - 1]);
    for (std::size_t i = g.count - 1; i-- > 0;) {
        mul_u64(z, z, kGroupBase);
        add_u64(z, g.group[i]);
    }
    if (negative) mpz_neg(z, z);
}

}  // namespace numbrook
