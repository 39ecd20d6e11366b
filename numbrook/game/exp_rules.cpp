#include "numbrook/game/exp_rules.hpp"

#include <cmath>

#include "numbrook/game/game_config.hpp"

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

std::vector<DayMultiplier> day_multipliers(const LocalTime& day) {
    std::vector<DayMultiplier> out;
    const int weekday = ((day.weekday % 7) + 7) % 7;  // 0 Sunday .. 6 Saturday
    if (weekday == 6 || weekday == 0) out.push_back({DayBoost::Weekend, 2});
    if (day.day == 1 && day.month == 1) out.push_back({DayBoost::NewYear, 3, day.year});
    if (day.day == 5 && day.month == 3) out.push_back({DayBoost::Anniversary, 3, day.year - 2023});
    if (day.day == 25 && day.month == 12) out.push_back({DayBoost::Christmas, 3});
    return out;
}

ExpGain exp_gain(const GameRecord& record, const GameResults& res, const LocalTime& day) {
    const GameConfig& c = record.setup;
    ExpGain g;
    g.base = config_whole(c.noround).value_or(whole_u64(record.rounds.size())) * 5;
    g.deduction = deduction(g.base, wrong_percent(res.wrong_share));
    g.total = g.base - g.deduction;
    if (res.perfect) {
        g.perfect_bonus = perfect_bonus(g.base);
        g.total += *g.perfect_bonus;
    }
    g.days = day_multipliers(day);
    for (const DayMultiplier& m : g.days) g.total *= m.factor;
    g.same_number = same_config_number(c.ran_num1, c.ran_num2);
    if (g.same_number) g.total = 0;
    return g;
}

}  // namespace numbrook
