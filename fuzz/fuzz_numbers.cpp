// The number readers and texts: whatever parse_whole and parse_real accept reads back the
// same from the program's own texts, agrees with the C library on plain ASCII numbers, and
// every double's texts read back to it.
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "fuzz/fuzz_check.hpp"
#include "numbrook/text/decimal_groups.hpp"
#include "numbrook/text/numbers.hpp"

namespace numbrook::fuzz {
namespace {

bool same_double(double a, double b) {
    if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b);
    return a == b && std::signbit(a) == std::signbit(b);
}

// Only a sign and ASCII digits: text any reader takes as the same whole number.
bool plain_whole(std::string_view t) {
    std::size_t i = (!t.empty() && (t[0] == '-' || t[0] == '+')) ? 1 : 0;
    if (i == t.size()) return false;
    for (; i < t.size(); ++i)
        if (t[i] < '0' || t[i] > '9') return false;
    return true;
}

// -?digits[.digits][e[-+]digits] in ASCII: text strtod reads the same way.
bool plain_real(std::string_view t) {
    std::size_t i = (!t.empty() && (t[0] == '-' || t[0] == '+')) ? 1 : 0;
    std::size_t digits = 0;
    while (i < t.size() && t[i] >= '0' && t[i] <= '9') ++i, ++digits;
    if (i < t.size() && t[i] == '.') {
        ++i;
        while (i < t.size() && t[i] >= '0' && t[i] <= '9') ++i, ++digits;
    }
    if (digits == 0) return false;
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        ++i;
        if (i < t.size() && (t[i] == '-' || t[i] == '+')) ++i;
        std::size_t exp_digits = 0;
        while (i < t.size() && t[i] >= '0' && t[i] <= '9') ++i, ++exp_digits;
        if (exp_digits == 0 || exp_digits > 6) return false;
    }
    return i == t.size() && t.size() < 300;
}

void check_readers(std::string_view text) {
    const std::optional<Whole> w = parse_whole(text);
    if (w) {
        FUZZ_CHECK(parse_whole(whole_text(*w)) == w);
        FUZZ_CHECK(whole_text(*w) == w->get_str());
        // Digit groups times a factor taken from the number itself read as the product.
        if (DecimalGroups g; decimal_groups(*w, g)) {
            const std::uint64_t m = g.group[0];
            multiply_groups(g, m, g);
            std::string product;
            append_groups(product, g, sgn(*w) < 0);
            FUZZ_CHECK(product == Whole(*w * Whole(static_cast<unsigned long>(m))).get_str());
        }
        // A whole number is a real number too, rounded to the nearest double.
        const std::optional<double> r = parse_real(text);
        FUZZ_CHECK(r.has_value());
        FUZZ_CHECK(*r == to_double(*w) || (*w == 0 && *r == 0.0));
    }
    if (plain_whole(text)) {
        FUZZ_CHECK(w.has_value());
        std::string digits(text[0] == '+' ? text.substr(1) : text);
        FUZZ_CHECK(*w == Whole(digits, 10));
    }
    const std::optional<double> r = parse_real(text);
    if (r && std::isfinite(*r)) FUZZ_CHECK(same_double(*parse_real(float_text(*r)), *r));
    if (plain_real(text)) {
        FUZZ_CHECK(r.has_value());
        const std::string s(text);
        errno = 0;
        const double c = std::strtod(s.c_str(), nullptr);
        // strtod flags results below the normal range; those are compared only when it
        // gives a non-zero value (it then rounds correctly too).
        if (errno == 0 || c != 0.0) FUZZ_CHECK(same_double(*r, c));
    }
}

void check_double(double x) {
    const std::string shortest = float_text(x);
    FUZZ_CHECK(same_double(parse_real(shortest).value_or(1.5), x) || std::isnan(x));
    for (int p = 1; p <= 17; ++p) {
        const std::string t = format_sig(x, p);
        const std::optional<double> back = parse_real(t);
        FUZZ_CHECK(back.has_value());
        if (p == 17 && std::isfinite(x)) FUZZ_CHECK(same_double(*back, x));
    }
    if (std::isfinite(x)) {
        const std::optional<Whole> cut = whole_from_real(x);
        FUZZ_CHECK(cut.has_value());
        FUZZ_CHECK(std::fabs(to_double(*cut)) <= std::fabs(x));
    }
}

}  // namespace
}  // namespace numbrook::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace numbrook::fuzz;
    check_readers(as_text(data, size));
    if (size >= sizeof(double)) {
        double x;
        std::memcpy(&x, data, sizeof x);
        check_double(x);
    }
    return 0;
}
