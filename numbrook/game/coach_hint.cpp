#include "numbrook/game/coach_hint.hpp"

#include <charconv>
#include <cstdint>

namespace numbrook {

namespace {

using Int = std::int64_t;

constexpr Int largest_operand = 1000000;

// The operand as a number from 0 to largest_operand; nothing otherwise.
std::optional<Int> small(const std::string& s) {
    Int v = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || end != s.data() + s.size() || v < 0 || v > largest_operand)
        return std::nullopt;
    return v;
}

std::string t(Int v) {
    return std::to_string(v);
}

bool power_of_ten(Int m) {
    while (m >= 10 && m % 10 == 0) m /= 10;
    return m == 1;
}

// m split into its leading place and the rest: 123 -> 100 + 23, 47 -> 40 + 7.
std::pair<Int, Int> leading_split(Int m) {
    Int place = 1;
    while (place * 10 <= m) place *= 10;
    return {m - m % place, m % place};
}

// How a multiplication by m is best worked: a lower rank suits better; 0 for no way.
int rank_of(Int m) {
    if (m <= 1 || power_of_ten(m)) return 0;
    if (m % 10 == 9) return 1;
    if (m % 2 == 0 && m >= 4 && m < 10) return 2;
    if (m == 5) return 3;
    if (m >= 10) return leading_split(m).second != 0 ? 4 : 0;
    if (m % 2 == 0) return 0;  // 2: doubling needs no working
    return 5;
}

// k x m worked by splitting m, after "{shown} = ".
std::string multiply_by_parts(Int k, Int m) {
    const std::string x = " x ", K = t(k);
    const Int p = k * m;
    switch (rank_of(m)) {
        case 1:
            return K + x + t(m + 1) + " - " + K + " = " + t(k * (m + 1)) + " - " + K + " = " + t(p);
        case 2:
            return K + x + t(m / 2) + " x 2 = " + t(k * (m / 2)) + " x 2 = " + t(p);
        case 3:
            return K + " x 10 \u00f7 2 = " + t(k * 10) + " \u00f7 2 = " + t(p);
        case 4: {
            const auto [head, rest] = leading_split(m);
            return K + x + t(head) + " + " + K + x + t(rest) + " = " + t(k * head) + " + " +
                   t(k * rest) + " = " + t(p);
        }
        default:
            return K + x + t(m - 1) + " + " + K + " = " + t(k * (m - 1)) + " + " + K + " = " + t(p);
    }
}

}  // namespace

std::optional<std::string> decomposition(const Fact& f) {
    const std::optional<Int> a = small(f.a), b = small(f.b);
    if (!a || !b) return std::nullopt;
    const std::string shown = fact_text(f) + " = ";
    switch (f.op) {
        case Operation::Add:
        case Operation::Sub:
            return std::nullopt;
        case Operation::Mul: {
            if (*a <= 1 || *b <= 1 || power_of_ten(*a) || power_of_ten(*b)) return std::nullopt;
            const int ra = rank_of(*a), rb = rank_of(*b);
            if (ra == 0 && rb == 0) return std::nullopt;  // 2 x 2, 2 x 20: nothing to split
            // Split the operand that suits better; the second one when both suit alike.
            if (rb != 0 && (ra == 0 || rb <= ra)) return shown + multiply_by_parts(*a, *b);
            return shown + multiply_by_parts(*b, *a);
        }
        case Operation::Div:
            break;
    }
    if (*b <= 1 || *a % *b != 0) return std::nullopt;
    const Int q = *a / *b;
    const std::string d = t(*b), by = " \u00f7 " + d;
    if (q >= 10) {
        if (const auto [head, rest] = leading_split(q); rest != 0)
            return shown + t(head * *b) + by + " + " + t(rest * *b) + by + " = " + t(head) + " + " +
                   t(rest) + " = " + t(q);
    }
    return shown + t(q) + " because " + t(q) + " x " + d + " = " + f.a;
}

}  // namespace numbrook
