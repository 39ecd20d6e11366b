// Exact number rules: conversions between whole and real numbers, number texts and
// the readers of typed numbers.
#include "numbrook/text/numbers.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <system_error>

#include "numbrook/text/decimal_groups.hpp"
#include "numbrook/text/unicode_tables.hpp"
#include "numbrook/text/utf8.hpp"

namespace numbrook {

namespace {

constexpr double inf = std::numeric_limits<double>::infinity();

// Bits [from, from + 64) of |z| as an unsigned number (missing high bits are zero).
std::uint64_t bits_at(mpz_srcptr z, std::size_t from) {
    constexpr std::size_t limb_bits = GMP_NUMB_BITS;
    const std::size_t limbs = mpz_size(z);
    std::uint64_t out = 0;
    std::size_t got = 0;
    while (got < 64) {
        const std::size_t pos = from + got;
        const std::size_t index = pos / limb_bits;
        const std::size_t offset = pos % limb_bits;
        if (index >= limbs) break;
        const std::uint64_t part =
            static_cast<std::uint64_t>(mpz_getlimbn(z, static_cast<mp_size_t>(index)) >> offset);
        out |= part << got;
        got += limb_bits - offset;
    }
    return out;
}

double signed_value(bool negative, double magnitude) {
    return negative ? -magnitude : magnitude;
}

// Decimal digits and exponent of a positive finite double: value = d1.d2...dn x 10^exp.
struct Decimal {
    std::array<char, 800> digits;  // enough for every significant digit of a double
    int count = 0;
    int exp = 0;
};

// Reads the output of std::to_chars in scientific form ("d.ddde+XX" or "de-XX"),
// dropping trailing zero digits.
void read_scientific(const char* first, const char* last, Decimal& out) {
    out.count = 0;
    const char* p = first;
    for (; p != last && *p != 'e'; ++p) {
        if (*p != '.') out.digits[static_cast<std::size_t>(out.count++)] = *p;
    }
    while (out.count > 1 && out.digits[static_cast<std::size_t>(out.count - 1)] == '0') --out.count;
    ++p;  // 'e'
    const bool negative = *p == '-';
    ++p;
    int e = 0;
    std::from_chars(p, last, e);
    out.exp = negative ? -e : e;
}

// Writes the digits in fixed notation (always with a digit after the point) when
// -4 <= exp < fixed_below, otherwise in scientific notation with a two-digit exponent.
void write_decimal(std::string& out, const Decimal& d, int fixed_below) {
    const int n = d.count;
    const char* digits = d.digits.data();
    const int e = d.exp;
    if (e >= -4 && e < fixed_below) {
        if (e < 0) {
            out += "0.";
            out.append(static_cast<std::size_t>(-e - 1), '0');
            out.append(digits, static_cast<std::size_t>(n));
        } else {
            const int whole_digits = e + 1;
            if (n <= whole_digits) {
                out.append(digits, static_cast<std::size_t>(n));
                out.append(static_cast<std::size_t>(whole_digits - n), '0');
                out += ".0";
            } else {
                out.append(digits, static_cast<std::size_t>(whole_digits));
                out += '.';
                out.append(digits + whole_digits, static_cast<std::size_t>(n - whole_digits));
            }
        }
        return;
    }
    out += digits[0];
    if (n > 1) {
        out += '.';
        out.append(digits + 1, static_cast<std::size_t>(n - 1));
    }
    out += 'e';
    out += e < 0 ? '-' : '+';
    const int magnitude = e < 0 ? -e : e;
    if (magnitude < 10) out += '0';
    char buf[8];
    const auto res = std::to_chars(buf, buf + sizeof buf, magnitude);
    out.append(buf, res.ptr);
}

// Texts shared by format_sig and float_text for nan, the infinities and the zeros, appended
// to out; false when x is a finite non-zero value.
bool special_text(double x, std::string& out) {
    if (std::isnan(x)) {
        out += "nan";
    } else if (std::isinf(x)) {
        out += x > 0 ? "inf" : "-inf";
    } else if (x == 0.0) {
        out += std::signbit(x) ? "-0.0" : "0.0";
    } else {
        return false;
    }
    return true;
}

// ---- Reading typed numbers ----

// ASCII digits collected while reading a number; kept on the stack up to 64 digits.
class DigitBuffer {
  public:
    void push_back(char c) {
        if (size_ < kInline) {
            inline_[size_] = c;
        } else {
            if (size_ == kInline) heap_.assign(inline_, kInline);
            heap_ += c;
        }
        ++size_;
    }
    const char* data() const { return size_ <= kInline ? inline_ : heap_.data(); }
    std::size_t size() const { return size_; }
    std::string_view view() const { return {data(), size_}; }

  private:
    static constexpr std::size_t kInline = 64;
    char inline_[kInline];
    std::string heap_;
    std::size_t size_ = 0;
};

// A cursor over UTF-8 text that only moves over well-formed code points.
class Utf8Reader {
  public:
    explicit Utf8Reader(std::string_view text)
        : p_(reinterpret_cast<const unsigned char*>(text.data())), end_(p_ + text.size()) {}

    bool at_end() const { return p_ == end_; }

    // The code point at the cursor and its length in bytes; length 0 at the end of the
    // text or at a malformed sequence.
    int peek(char32_t& cp) const { return decode(p_, cp); }
    // The code point after the one at the cursor (same contract as peek).
    int peek_second(char32_t& cp) const {
        char32_t first = 0;
        const int len = decode(p_, first);
        if (len == 0) return 0;
        return decode(p_ + len, cp);
    }
    void advance(int len) { p_ += len; }

    // Moves over Unicode white space.
    void skip_space() {
        char32_t cp = 0;
        while (int len = peek(cp)) {
            if (!unicode::is_white_space(cp)) break;
            advance(len);
        }
    }

    // Moves over the ASCII byte c if it is next.
    bool accept(char c) {
        if (p_ != end_ && *p_ == static_cast<unsigned char>(c)) {
            ++p_;
            return true;
        }
        return false;
    }

    // Moves over the ASCII word if the text continues with it in any letter case.
    bool accept_word(std::string_view word) {
        if (static_cast<std::size_t>(end_ - p_) < word.size()) return false;
        for (std::size_t i = 0; i < word.size(); ++i) {
            unsigned char c = p_[i];
            if (c >= 'A' && c <= 'Z') c = static_cast<unsigned char>(c - 'A' + 'a');
            if (c != static_cast<unsigned char>(word[i])) return false;
        }
        p_ += word.size();
        return true;
    }

    // Reads a run of decimal digits of any script into out as ASCII digits, with
    // single underscores allowed between two digits. Returns the number of digits,
    // or -1 when an underscore is misplaced.
    long long read_digits(DigitBuffer& out) {
        long long count = 0;
        char32_t cp = 0;
        while (int len = peek(cp)) {
            if (cp == U'_') {
                char32_t next = 0;
                if (count == 0 || peek_second(next) == 0 || unicode::digit_value(next) < 0) {
                    return -1;
                }
                advance(len);
                continue;
            }
            const int v = unicode::digit_value(cp);
            if (v < 0) break;
            out.push_back(static_cast<char>('0' + v));
            ++count;
            advance(len);
        }
        return count;
    }

  private:
    const unsigned char* p_;
    const unsigned char* end_;

    int decode(const unsigned char* p, char32_t& cp) const {
        if (p == end_) return 0;
        std::size_t bad = 0;
        const std::string_view rest(reinterpret_cast<const char*>(p),
                                    static_cast<std::size_t>(end_ - p));
        return static_cast<int>(utf8_decode(rest, 0, cp, bad));
    }
};

// Reads an optional "+" or "-"; true when it was "-".
bool read_sign(Utf8Reader& rd) {
    if (rd.accept('-')) return true;
    rd.accept('+');
    return false;
}

// True when only white space is left.
bool finish(Utf8Reader& rd) {
    rd.skip_space();
    return rd.at_end();
}

}  // namespace

void append_whole(std::string& out, const Whole& w) {
    if (long v = 0; fits_long(w, v)) {
        // Most numbers of a game: no GMP conversion and no buffer of its own.
        char buf[24];
        const auto res = std::to_chars(buf, buf + sizeof buf, v);
        out.append(buf, res.ptr);
        return;
    }
    if (DecimalGroups g; decimal_groups(w, g)) {
        append_groups(out, g, sgn(w) < 0);
        return;
    }
    mpz_srcptr z = w.get_mpz_t();
    // mpz_sizeinbase may say one digit too many; the sign and the NUL need two more bytes.
    const std::size_t at = out.size();
    out.resize(at + mpz_sizeinbase(z, 10) + 2);
    mpz_get_str(out.data() + at, 10, z);
    out.resize(at + std::char_traits<char>::length(out.data() + at));
}

std::string whole_text(const Whole& w) {
    std::string out;
    append_whole(out, w);
    return out;
}

double to_double(const Whole& w) {
    mpz_srcptr z = w.get_mpz_t();
    const int sign = mpz_sgn(z);
    if (sign == 0) return 0.0;
    const std::size_t bits = mpz_sizeinbase(z, 2);
    if (bits <= 64) return signed_value(sign < 0, static_cast<double>(bits_at(z, 0)));
    if (bits > 1100) return signed_value(sign < 0, inf);
    // The top 64 bits with every lower bit folded into bit 0 round exactly like the whole
    // value: bit 0 lies far below the rounding position of a 53-bit significand.
    std::uint64_t top = bits_at(z, bits - 64);
    if (mpz_scan1(z, 0) < bits - 64) top |= 1;
    const double magnitude = std::ldexp(static_cast<double>(top), static_cast<int>(bits - 64));
    return signed_value(sign < 0, magnitude);
}

double true_div(const Whole& a, const Whole& b) {
    mpz_srcptr za = a.get_mpz_t();
    mpz_srcptr zb = b.get_mpz_t();
    const int sa = mpz_sgn(za);
    const int sb = mpz_sgn(zb);
    if (sb == 0) {
        if (sa == 0) return std::numeric_limits<double>::quiet_NaN();
        return sa > 0 ? inf : -inf;
    }
    const bool negative = (sa < 0) != (sb < 0);
    if (sa == 0) return signed_value(negative, 0.0);
    const auto na = static_cast<long long>(mpz_sizeinbase(za, 2));
    const auto nb = static_cast<long long>(mpz_sizeinbase(zb, 2));
    // Both convert exactly, and IEEE division rounds the exact quotient.
    if (na <= 53 && nb <= 53) return mpz_get_d(za) / mpz_get_d(zb);

    // The quotient lies in (2^(diff - 1), 2^(diff + 1)).
    const long long diff = na - nb;
    if (diff > 1025) return signed_value(negative, inf);
    if (diff < -1077) return signed_value(negative, 0.0);  // below half the least subnormal

    // Scale so that the integer quotient q has 56 or 57 bits: value = (q + frac) * 2^-k.
    const long long k = 56 - diff;
    thread_local mpz_class scaled;
    thread_local mpz_class q;
    thread_local mpz_class r;
    if (k >= 0) {
        mpz_mul_2exp(scaled.get_mpz_t(), za, static_cast<mp_bitcnt_t>(k));
        mpz_tdiv_qr(q.get_mpz_t(), r.get_mpz_t(), scaled.get_mpz_t(), zb);
    } else {
        mpz_mul_2exp(scaled.get_mpz_t(), zb, static_cast<mp_bitcnt_t>(-k));
        mpz_tdiv_qr(q.get_mpz_t(), r.get_mpz_t(), za, scaled.get_mpz_t());
    }
    std::uint64_t qbits = bits_at(q.get_mpz_t(), 0);
    const bool sticky = mpz_sgn(r.get_mpz_t()) != 0;
    const auto top_exp = static_cast<long long>(mpz_sizeinbase(q.get_mpz_t(), 2)) - 1 - k;

    if (top_exp >= -1022) {
        // Normal range: the remainder folded into bit 0 rounds exactly, the scaling is
        // exact or overflows to infinity.
        if (sticky) qbits |= 1;
        const double magnitude = std::ldexp(static_cast<double>(qbits), static_cast<int>(-k));
        return signed_value(negative, magnitude);
    }
    // Subnormal range: round to a whole multiple of 2^-1074 by hand (shift is 4..59).
    const auto shift = static_cast<unsigned>(k - 1074);
    std::uint64_t m = qbits >> shift;
    const std::uint64_t rest = qbits & ((std::uint64_t{1} << shift) - 1);
    const std::uint64_t half = std::uint64_t{1} << (shift - 1);
    if (rest > half || (rest == half && (sticky || (m & 1)))) ++m;
    return signed_value(negative, std::ldexp(static_cast<double>(m), -1074));
}

std::optional<Whole> whole_from_real(double x) {
    if (!std::isfinite(x)) return std::nullopt;
    return Whole(std::trunc(x));
}

namespace {

// Applies op to two whole numbers when both are whole, otherwise to two doubles.
template <class WholeOp, class RealOp>
Num mixed(const Num& a, const Num& b, WholeOp whole_op, RealOp real_op) {
    const Whole* wa = std::get_if<Whole>(&a);
    const Whole* wb = std::get_if<Whole>(&b);
    if (wa && wb) return whole_op(*wa, *wb);
    const double da = wa ? to_double(*wa) : std::get<double>(a);
    const double db = wb ? to_double(*wb) : std::get<double>(b);
    return real_op(da, db);
}

}  // namespace

Num num_add(const Num& a, const Num& b) {
    return mixed(
        a, b, [](const Whole& x, const Whole& y) -> Num { return Whole(x + y); },
        [](double x, double y) -> Num { return x + y; });
}

Num num_sub(const Num& a, const Num& b) {
    return mixed(
        a, b, [](const Whole& x, const Whole& y) -> Num { return Whole(x - y); },
        [](double x, double y) -> Num { return x - y; });
}

Num num_mul(const Num& a, const Num& b) {
    return mixed(
        a, b, [](const Whole& x, const Whole& y) -> Num { return Whole(x * y); },
        [](double x, double y) -> Num { return x * y; });
}

Num num_div(const Num& a, const Num& b) {
    return mixed(
        a, b, [](const Whole& x, const Whole& y) -> Num { return true_div(x, y); },
        [](double x, double y) -> Num { return x / y; });
}

void append_num(std::string& out, const Num& n) {
    if (const Whole* w = std::get_if<Whole>(&n))
        append_whole(out, *w);
    else
        append_float(out, std::get<double>(n));
}

std::string num_text(const Num& n) {
    std::string out;
    append_num(out, n);
    return out;
}

std::string fixed_text(double x, int decimals) {
    if (std::isnan(x)) return "nan";
    if (std::isinf(x)) return x > 0 ? "inf" : "-inf";
    decimals = std::clamp(decimals, 0, 20);
    // Up to 309 digits before the point and 20 after.
    char buf[400];
    const auto res =
        std::to_chars(buf, buf + sizeof buf, std::fabs(x), std::chars_format::fixed, decimals);
    std::string out(buf, res.ptr);
    if (x < 0 && out.find_first_not_of("0.") != std::string::npos) out.insert(0, 1, '-');
    return out;
}

std::string format_sig(double x, int p) {
    std::string out;
    if (special_text(x, out)) return out;
    if (p < 1) p = 1;
    if (x < 0) out += '-';
    // No double has more than 767 significant digits; more precision only adds zeros.
    const int digits = std::min(p, 780);
    char buf[800];
    const auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(x),
                                   std::chars_format::scientific, digits - 1);
    Decimal d;
    read_scientific(buf, res.ptr, d);
    write_decimal(out, d, p - 1);
    return out;
}

namespace {

int adaptive_digits(double x) {
    return x < 0.999 ? 2 : (x > 9.99 ? 4 : 3);
}

}  // namespace

std::string adaptive_sig(double x) {
    return format_sig(x, adaptive_digits(x));
}

namespace {

// 10^0 .. 10^22, every one an exact double.
constexpr std::array<double, 23> exact_pow10 = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                                1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                                1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// Sign of the exact value y + err - bound, where y + err is an exact product (err the
// rounding error of y) and bound an exact double.
int compare_exact(double y, double err, double bound) {
    if (y != bound) return y < bound ? -1 : 1;  // rounding keeps the order
    return err < 0 ? -1 : (err > 0 ? 1 : 0);
}

// x > 0 rounded to p significant digits (halfway to even, on the exact binary value) and
// read back, for the x whose digits stand at 10^0 .. 10^-22: there m / 10^j, with both
// exact doubles, is the double nearest to the decimal m x 10^-j. Nothing when x lies
// elsewhere.
std::optional<double> round_sig_fast(double x, int p) {
    const double low = exact_pow10[static_cast<std::size_t>(p - 1)];
    const double high = exact_pow10[static_cast<std::size_t>(p)];
    // j such that 10^(p-1) <= x * 10^j < 10^p, from an estimate checked exactly.
    // floor(log10(x)) is floor(e2 * log10(2)) or one more, with 1233 / 4096 for log10(2).
    const int e2 = std::ilogb(x);
    int j = p - 1 - ((e2 * 1233) >> 12);
    for (int tries = 0; tries < 3; ++tries) {
        if (j < 0 || j > 22) return std::nullopt;
        const double scale = exact_pow10[static_cast<std::size_t>(j)];
        const double y = x * scale;
        const double err = std::fma(x, scale, -y);  // x * scale == y + err exactly
        if (compare_exact(y, err, low) < 0) {
            ++j;
            continue;
        }
        if (compare_exact(y, err, high) >= 0) {
            --j;
            continue;
        }
        // y < 10^4: floor(y) and y - floor(y) are exact, and a y - floor(y) - 0.5 that is
        // not exact is below -0.25, far from the sign that err could change.
        const double f = std::floor(y);
        const double t = (y - f) - 0.5;
        double m = f;
        if (t > 0 || (t == 0 && err > 0))
            m = f + 1;
        else if (t == 0 && err == 0 && std::fmod(f, 2.0) != 0)
            m = f + 1;  // exactly halfway: to the even neighbour
        return m / scale;
    }
    return std::nullopt;
}

}  // namespace

double adaptive_round(double x) {
    // The texts of nan, the infinities and the zeros read back as themselves (nan without
    // its sign).
    if (std::isnan(x)) return std::numeric_limits<double>::quiet_NaN();
    if (std::isinf(x) || x == 0.0) return x;
    // Times and shares of a game: exact arithmetic on doubles, no text.
    if (x > 0) {
        if (std::optional<double> r = round_sig_fast(x, adaptive_digits(x))) return *r;
    }
    // The digits format_sig starts from, read back directly: the text only places the
    // point and the exponent differently.
    char buf[40];
    const auto res = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::scientific,
                                   adaptive_digits(x) - 1);
    double r = 0.0;
    if (std::from_chars(buf, res.ptr, r, std::chars_format::scientific).ec != std::errc())
        return parse_real(adaptive_sig(x)).value_or(x);  // rounded beyond the double range
    return r;
}

void append_float(std::string& out, double x) {
    if (special_text(x, out)) return;
    if (x < 0) out += '-';
    char buf[40];
    const auto res =
        std::to_chars(buf, buf + sizeof buf, std::fabs(x), std::chars_format::scientific);
    Decimal d;
    read_scientific(buf, res.ptr, d);
    write_decimal(out, d, 16);
}

std::string float_text(double x) {
    std::string out;
    append_float(out, x);
    return out;
}

double round2(double x) {
    if (!std::isfinite(x)) return x;
    // From 2^52 on every double is a whole number and already has two decimals.
    if (std::fabs(x) >= 0x1p52) return x;
    // to_chars with a precision rounds the exact binary value, halfway to even.
    char buf[40];
    const auto res = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::fixed, 2);
    double r = 0.0;
    std::from_chars(buf, res.ptr, r);
    if (r == 0.0) r = std::copysign(0.0, x);
    return r;
}

std::optional<Whole> parse_whole(std::string_view text) {
    Utf8Reader rd(text);
    rd.skip_space();
    const bool negative = read_sign(rd);
    DigitBuffer buffer;
    if (rd.read_digits(buffer) <= 0 || !finish(rd)) return std::nullopt;

    std::string_view digits = buffer.view();
    digits.remove_prefix(std::min(digits.find_first_not_of('0'), digits.size()));
    Whole w;
    if (digits.size() <= 19) {
        std::uint64_t v = 0;
        for (char c : digits) v = v * 10 + static_cast<std::uint64_t>(c - '0');
        set_u64(w.get_mpz_t(), v);
    } else {
        mpz_set_str(w.get_mpz_t(), std::string(digits).c_str(), 10);
    }
    if (negative) mpz_neg(w.get_mpz_t(), w.get_mpz_t());
    return w;
}

std::optional<double> parse_real(std::string_view text) {
    Utf8Reader rd(text);
    rd.skip_space();
    const bool negative = read_sign(rd);

    if (rd.accept_word("inf")) {
        rd.accept_word("inity");
        if (!finish(rd)) return std::nullopt;
        return signed_value(negative, inf);
    }
    if (rd.accept_word("nan")) {
        if (!finish(rd)) return std::nullopt;
        return std::copysign(std::numeric_limits<double>::quiet_NaN(), negative ? -1.0 : 1.0);
    }

    // value = digits x 10^(exponent - fraction_digits)
    DigitBuffer buffer;
    const long long whole_count = rd.read_digits(buffer);
    if (whole_count < 0) return std::nullopt;
    long long fraction_count = 0;
    if (rd.accept('.')) {
        fraction_count = rd.read_digits(buffer);
        if (fraction_count < 0) return std::nullopt;
    }
    if (whole_count + fraction_count == 0) return std::nullopt;

    long long exponent = 0;
    if (rd.accept('e') || rd.accept('E')) {
        const bool exp_negative = read_sign(rd);
        DigitBuffer exp_digits;
        if (rd.read_digits(exp_digits) <= 0) return std::nullopt;
        for (char c : exp_digits.view()) {
            exponent = std::min(exponent * 10 + (c - '0'), 1'000'000'000'000LL);
        }
        if (exp_negative) exponent = -exponent;
    }
    if (!finish(rd)) return std::nullopt;

    // Keep only the significant digits: value = significand x 10^scale.
    const std::string_view digits = buffer.view();
    const std::size_t first = digits.find_first_not_of('0');
    if (first == std::string_view::npos) return signed_value(negative, 0.0);
    const std::size_t last = digits.find_last_not_of('0');
    const auto trailing_zeros = static_cast<long long>(digits.size() - 1 - last);
    const long long scale = exponent - fraction_count + trailing_zeros;
    const auto significant = static_cast<long long>(last + 1 - first);
    // Decimal exponent of the leading digit.
    const long long magnitude = scale + significant - 1;
    if (magnitude > 400) return signed_value(negative, inf);
    if (magnitude < -400) return signed_value(negative, 0.0);

    // "{significand}e{scale}" for from_chars, on the stack for ordinary lengths.
    char small[96];
    std::string large;
    char* text_begin = small;
    if (significant > 64) {
        large.resize(static_cast<std::size_t>(significant) + 32);
        text_begin = large.data();
    }
    char* text_end = std::copy(digits.data() + first, digits.data() + last + 1, text_begin);
    *text_end++ = 'e';
    text_end = std::to_chars(text_end, text_end + 24, scale).ptr;

    double value = 0.0;
    const auto res = std::from_chars(text_begin, text_end, value, std::chars_format::scientific);
    if (res.ec == std::errc::result_out_of_range) {
        value = magnitude > 0 ? inf : 0.0;
    } else if (res.ec != std::errc() || res.ptr != text_end) {
        return std::nullopt;
    }
    return signed_value(negative, value);
}

}  // namespace numbrook
