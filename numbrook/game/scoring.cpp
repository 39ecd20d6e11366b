#include "numbrook/game/scoring.hpp"

namespace numbrook {

ScoringRules scoring_rules(const Whole& tolerance, const Whole& max_combo) {
    return ScoringRules{true_div(tolerance, Whole(100)), max_combo};
}

void score_answer(SessionRecord& r, bool right, const ScoringRules& rules) {
    const double a = r.real_accu;
    const double f = rules.step_share;
    const double gap = 100.0 - a;
    if (right) {
        if (a != 100.0) {
            const double step = f * gap;
            r.real_accu = a + step;
        }
        r.combo += 1;
        if (r.combo > rules.max_combo)
            r.score += rules.max_combo;
        else
            r.score += r.combo;
        if (r.combo > r.hi_combo) r.hi_combo = r.combo;
    } else {
        const double step = a * f;
        r.real_accu = a - step;
        r.combo = 0;
    }
}

void round_times(SessionRecord& r) {
    const std::size_t count = r.timeend.size();
    r.timestorage.reserve(count);
    r.time_per_store.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        const double s = adaptive_round(r.timeend[i] - r.timestart[i]);
        r.timestorage.push_back(s);
        r.time_per_store.push_back(adaptive_round((s / r.total_time) * 100));
    }
}

}  // namespace numbrook
