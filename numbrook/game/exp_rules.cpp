#include "numbrook/game/exp_rules.hpp"

#include <cmath>

#include "numbrook/game/results.hpp"

namespace numbrook {

std::string pos_create(const Whole& n) {
    std::string text = whole_text(n);
    const std::size_t len = text.size();
    if (len >= 2 && text[len - 2] == '1') return text + "th";
    switch (text[len - 1]) {
        case '1':
            return text + "st";
        case '2':
            return text + "nd";
        case '3':
            return text + "rd";
        default:
            return text + "th";
    }
}

Whole wrong_percent(double wrong_share) {
    const auto w = parse_real(share_text(wrong_share));
    if (!w || !std::isfinite(*w)) return 0;
    return *whole_from_real(*w);
}

Whole deduction(const Whole& base, const Whole& w) {
    const double product = to_double(base) * true_div(w, Whole(100));
    if (auto d = whole_from_real(product)) return *d;
    return Whole(base * w / 100);
}

Whole perfect_bonus(const Whole& base) {
    if (auto b = whole_from_real(true_div(base, Whole(2)))) return *b;
    return Whole(base / 2);
}

}  // namespace numbrook
