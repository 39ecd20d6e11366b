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
    if constexpr (GMP_NUMB_BITS < 8 * sizeof(long)) {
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

// Whole number from UTF-8 text: optional Unicode white space at both ends, optional
// sign, digits of any script with single underscores between digits; exact at any
// length. nullopt when the text does not fit (invalid UTF-8 included).
std::optional<Whole> parse_whole(std::string_view text);
// Real number: as parse_whole plus a decimal point, an exponent, or inf/infinity/nan
// in any letter case; the nearest double, ties to even. Overflow gives an infinity,
// underflow a zero of the same sign, "-0" gives -0.0.
std::optional<double> parse_real(std::string_view text);

}  // namespace numbrook
