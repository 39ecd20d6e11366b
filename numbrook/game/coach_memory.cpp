#include "numbrook/game/coach_memory.hpp"

#include <algorithm>
#include <cmath>

namespace numbrook {

namespace {

constexpr const std::array<double, 21>& w = fsrs6_defaults;
constexpr double seconds_per_day = 86400;
constexpr double least_stability = 0.001, most_stability = 36500;

// A right answer slower than this many bars was worked out, not recalled.
constexpr double recalled_within = 2.0;
// A right answer within this share of the bar is Easy; so is one whose first key came within
// the other share.
constexpr double easy_share = 0.5, easy_thinking_share = 1.0 / 3.0;

double decay() {
    return w[20];
}

double factor() {
    return std::pow(0.9, -1.0 / decay()) - 1.0;
}

double grade_number(Grade g) {
    return static_cast<double>(static_cast<int>(g));
}

double clamp_stability(double s) {
    return std::clamp(s, least_stability, most_stability);
}

double first_difficulty(double g) {
    return w[4] - std::exp(w[5] * (g - 1)) + 1;
}

double next_difficulty(double d, double g) {
    const double change = -w[6] * (g - 3);
    const double moved = d + (10 - d) / 9 * change;
    return std::clamp(w[7] * first_difficulty(4) + (1 - w[7]) * moved, 1.0, 10.0);
}

double after_success(double s, double d, double r, Grade g) {
    const double hard = g == Grade::Hard ? w[15] : 1.0;
    const double easy = g == Grade::Easy ? w[16] : 1.0;
    return s * (std::exp(w[8]) * (11 - d) * std::pow(s, -w[9]) * (std::exp(w[10] * (1 - r)) - 1) *
                    hard * easy +
                1);
}

double after_failure(double s, double d, double r) {
    const double forgot =
        w[11] * std::pow(d, -w[12]) * (std::pow(s + 1, w[13]) - 1) * std::exp(w[14] * (1 - r));
    return std::min(forgot, s / std::exp(w[17] * w[18]));
}

double same_day(double s, double g) {
    const double increase = std::exp(w[17] * (g - 3 + w[18])) * std::pow(s, -w[19]);
    return s * (g >= 3 ? std::max(increase, 1.0) : increase);
}

}  // namespace

Grade grade_of(bool right, double seconds, std::optional<double> thinking, double bar) {
    if (!right || seconds > recalled_within * bar) return Grade::Again;
    if (seconds > bar) return Grade::Hard;
    if (seconds <= easy_share * bar || (thinking && *thinking <= easy_thinking_share * bar))
        return Grade::Easy;
    return Grade::Good;
}

double retrievability(double days, double stability) {
    if (!(stability > 0)) return 0;
    return std::pow(1 + factor() * std::max(0.0, days) / stability, -decay());
}

double interval_days(double stability, double retention) {
    return stability / factor() * (std::pow(retention, -1.0 / decay()) - 1);
}

MemoryState remember(const MemoryState& m, Grade g, double at, std::int64_t day) {
    const double n = grade_number(g);
    MemoryState out = m;
    out.last_at = at;
    out.last_day = day;
    if (!m.met()) {
        out.stability = clamp_stability(w[static_cast<std::size_t>(n) - 1]);
        out.difficulty = std::clamp(first_difficulty(n), 1.0, 10.0);
        return out;
    }
    out.difficulty = next_difficulty(m.difficulty, n);
    if (day == m.last_day) {
        out.stability = clamp_stability(same_day(m.stability, n));
        return out;
    }
    const double r = retrievability((at - m.last_at) / seconds_per_day, m.stability);
    out.stability =
        clamp_stability(g == Grade::Again ? after_failure(m.stability, m.difficulty, r)
                                          : after_success(m.stability, m.difficulty, r, g));
    return out;
}

double fluent_chance(const MemoryState& m, double at) {
    if (!m.met()) return 0;
    return retrievability((at - m.last_at) / seconds_per_day, m.stability);
}

double due_at(const MemoryState& m, double retention) {
    if (!m.met()) return m.last_at;
    return m.last_at + interval_days(m.stability, retention) * seconds_per_day;
}

void record_answer(FactMemory& f, const FactAnswer& a) {
    if (!f.memory.met() || f.memory.last_day != a.day) f.misses_today = 0;
    if (!a.right) ++f.misses_today;
    f.memory = remember(f.memory, grade_of(a.right, a.seconds, a.thinking, a.bar), a.at, a.day);
    f.recent.add({a.right, a.seconds});
}

}  // namespace numbrook
