// Exact number rules: whole numbers of any size, real numbers as doubles, and the
// texts the game shows, stores and reads for both.
#pragma once

#include <gmpxx.h>

#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace numbrook {

// A whole number with no fixed width.
using Whole = mpz_class;

// A value that is either a whole number or a real number (mixed arithmetic).
using Num = std::variant<Whole, double>;

// w as a long when it fits one (out set, true), without a call into GMP.
inline bool fits_long(const Whole& w, long& out) {
    mpz_srcptr z = w.get_mpz_t();
    const int sign = mpz_sgn(z);
    if (sign == 0) {
        out = 0;
        return true;
    }
    // One limb is one long only where they are as wide (not on Windows, where long is 32 bits).
    if constexpr (GMP_NUMB_BITS != 8 * sizeof(long)) {
        if (!mpz_fits_slong_p(z)) return false;
        out = mpz_get_si(z);
        return true;
    }
    if (mpz_size(z) != 1) return false;
    const auto magnitude = static_cast<unsigned long>(mpz_getlimbn(z, 0));
    constexpr auto most = static_cast<unsigned long>(std::numeric_limits<long>::max());
    if (sign > 0) {
        if (magnitude > most) return false;
        out = static_cast<long>(magnitude);
    } else {
        if (magnitude > most + 1) return false;
        out = -static_cast<long>(magnitude - 1) - 1;
    }
    return true;
}

// The conversions below hold on every system: GMP's _ui and _si calls take a long, which is
// 32 bits on Windows, so 64-bit counts, sizes and quotients go through them.
inline constexpr bool long_is_64 = sizeof(long) >= sizeof(std::int64_t);

// Sets z to v.
inline void set_u64(mpz_ptr z, std::uint64_t v) {
    if (long_is_64 || v <= std::numeric_limits<unsigned long>::max()) {
        mpz_set_ui(z, static_cast<unsigned long>(v));
    } else {
        mpz_import(z, 1, -1, sizeof v, 0, 0, &v);
    }
}

// Sets z to v.
inline void set_i64(mpz_ptr z, std::int64_t v) {
    if (long_is_64 ||
        (v >= std::numeric_limits<long>::min() && v <= std::numeric_limits<long>::max())) {
        mpz_set_si(z, static_cast<long>(v));
        return;
    }
    // The magnitude as unsigned, -v without overflow at the least value.
    set_u64(z, v < 0 ? ~static_cast<std::uint64_t>(v) + 1 : static_cast<std::uint64_t>(v));
    if (v < 0) mpz_neg(z, z);
}

// v as a whole number.
inline Whole whole_u64(std::uint64_t v) {
    Whole w;
    set_u64(w.get_mpz_t(), v);
    return w;
}

// v as a whole number.
inline Whole whole_i64(std::int64_t v) {
    Whole w;
    set_i64(w.get_mpz_t(), v);
    return w;
}

// The low 64 bits of |z|: |z| itself when it is below 2^64.
inline std::uint64_t low_u64(mpz_srcptr z) {
    if constexpr (long_is_64) {
        return mpz_get_ui(z);
    } else {
        std::uint64_t out = 0;
        for (std::size_t bit = 0, i = 0; bit < 64 && i < mpz_size(z); bit += GMP_NUMB_BITS, ++i)
            out |= static_cast<std::uint64_t>(mpz_getlimbn(z, static_cast<mp_size_t>(i))) << bit;
        return out;
    }
}

// The low 64 bits of |w|: |w| itself when it is below 2^64.
inline std::uint64_t low_u64(const Whole& w) {
    return low_u64(w.get_mpz_t());
}

// w as a 64-bit number; w must lie in the range of std::int64_t.
inline std::int64_t get_i64(const Whole& w) {
    if constexpr (long_is_64) {
        return mpz_get_si(w.get_mpz_t());
    } else {
        const std::uint64_t m = low_u64(w);
        return sgn(w) < 0 ? static_cast<std::int64_t>(~m + 1) : static_cast<std::int64_t>(m);
    }
}

// r = a * m.
inline void mul_u64(mpz_ptr r, mpz_srcptr a, std::uint64_t m) {
    if (long_is_64 || m <= std::numeric_limits<unsigned long>::max()) {
        mpz_mul_ui(r, a, static_cast<unsigned long>(m));
    } else {
        mpz_mul(r, a, whole_u64(m).get_mpz_t());
    }
}

// z += v.
inline void add_u64(mpz_ptr z, std::uint64_t v) {
    if (long_is_64 || v <= std::numeric_limits<unsigned long>::max()) {
        mpz_add_ui(z, z, static_cast<unsigned long>(v));
    } else {
        mpz_add(z, z, whole_u64(v).get_mpz_t());
    }
}

// Plain decimal text: no leading zeros, "-" when negative, never "+".
std::string whole_text(const Whole& w);
// whole_text(w) appended to out.
void append_whole(std::string& out, const Whole& w);

// The double nearest to w, ties to even (infinite beyond the double range).
double to_double(const Whole& w);

// The double nearest to the exact quotient a / b, ties to even, at any size, with
// subnormal results, overflow to ±inf and signed zeros (0 / -5 gives -0.0).
// b == 0 gives what IEEE division of the converted values gives (±inf or nan).
double true_div(const Whole& a, const Whole& b);

// A real cut towards zero; nullopt for nan and the infinities.
std::optional<Whole> whole_from_real(double x);

// Mixed arithmetic: whole op whole stays exact for +, -, x; / is true division;
// a real operand turns the other into the nearest double first.
Num num_add(const Num& a, const Num& b);
Num num_sub(const Num& a, const Num& b);
Num num_mul(const Num& a, const Num& b);
Num num_div(const Num& a, const Num& b);
// whole_text for a whole value, float_text for a real one.
std::string num_text(const Num& n);
// num_text(n) appended to out.
void append_num(std::string& out, const Num& n);

// General format with p >= 1 significant digits of the exact binary value,
// halfway to even; scientific from exponent p - 1 on; fixed keeps ".0".
std::string format_sig(double x, int p);
// format_sig with p = 2 below 0.999, 4 above 9.99, otherwise 3.
std::string adaptive_sig(double x);
// The real number that adaptive_sig(x) reads back to with parse_real, without the text.
double adaptive_round(double x);
// Shortest text that reads back to the same double; fixed for exponents -4..15.
std::string float_text(double x);
// float_text(x) appended to out.
void append_float(std::string& out, double x);
// x brought to two decimal places (exact value, halfway to even); zero keeps x's sign.
double round2(double x);
// Fixed notation with exactly `decimals` decimal places (0 to 20) of the exact binary value,
// halfway to even, never scientific: "100.0", "125.21", "0.00"; "-" only before a value that
// shows a nonzero digit; "nan", "inf" and "-inf" for those.
std::string fixed_text(double x, int decimals);

// Whole number from UTF-8 text: optional Unicode white space at both ends, optional
// sign, digits of any script with single underscores between digits; exact at any
// length. nullopt when the text does not fit (invalid UTF-8 included).
std::optional<Whole> parse_whole(std::string_view text);
// Real number: as parse_whole plus a decimal point, an exponent, or inf/infinity/nan
// in any letter case; the nearest double, ties to even. Overflow gives an infinity,
// underflow a zero of the same sign, "-0" gives -0.0.
std::optional<double> parse_real(std::string_view text);

}  // namespace numbrook
