#include "numbrook/game/levels.hpp"

#include <cmath>

namespace numbrook {

namespace {

constexpr long group_cap = level_cap / 4;

// EXP needed to complete g groups of four levels: each group costs 125 + 200 * (its index).
Whole group_total(long g) {
    return Whole(125) * g + Whole(100) * g * (g - 1);
}

}  // namespace

Level level_of(const Whole& exp) {
    // Whole groups of four steps first (largest g with group_total(g) <= exp), then the
    // walk of the step rule for the few levels left inside the group.
    long lo = 0, hi = group_cap;
    if (exp < 0) hi = 0;
    while (lo < hi) {
        const long mid = (lo + hi + 1) / 2;
        if (group_total(mid) <= exp)
            lo = mid;
        else
            hi = mid - 1;
    }
    long level = 4 * lo;
    Whole r = exp - group_total(lo);
    Whole s = 10 + 50 * lo;
    while (level < level_cap && r - s >= 0) {
        r -= s;
        level += 1;
        s += s % 25;
    }
    return Level{Whole(level), level >= level_cap, r, s};
}

std::string level_text(const Level& l) {
    return l.capped ? "MAX (" + std::to_string(level_cap) + ")" : whole_text(l.level);
}

LevelBand level_band(const Level& l) {
    if (l.capped || l.level >= 500) return LevelBand::Yellow;
    if (l.level >= 250) return LevelBand::Orange;
    if (l.level >= 100) return LevelBand::Red;
    if (l.level >= 75) return LevelBand::Pink;
    if (l.level >= 50) return LevelBand::Purple;
    if (l.level >= 25) return LevelBand::Midblue;
    if (l.level >= 10) return LevelBand::Skyblue;
    return LevelBand::Lime;
}

double bar_fill(const Level& l, long cells) {
    double q = true_div(l.remainder, l.step);
    q = q * 100;
    q = q / 100;
    q = q * static_cast<double>(cells);
    return std::floor(q);
}

}  // namespace numbrook
