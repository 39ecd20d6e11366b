#include "numbrook/game/scoring.hpp"

namespace numbrook {

namespace {

// Accuracy, combo and score after one answer.
void score_answer(GameRecord& r, bool right, const ScoringRules& rules) {
    const double a = r.accuracy;
    const double f = rules.step_share;
    const double gap = 100.0 - a;
    if (right) {
        if (a != 100.0) {
            const double step = f * gap;
            r.accuracy = a + step;
        }
        r.combo += 1;
        if (r.combo > rules.max_combo)
            r.score += rules.max_combo;
        else
            r.score += r.combo;
        if (r.combo > r.highest_combo) r.highest_combo = r.combo;
    } else {
        const double step = a * f;
        r.accuracy = a - step;
        r.combo = 0;
    }
}

}  // namespace

ScoringRules scoring_rules(const Whole& tolerance, const Whole& max_combo) {
    return ScoringRules{true_div(tolerance, Whole(100)), max_combo};
}

Round& add_round(GameRecord& r, bool right, const ScoringRules& rules) {
    Round& round = r.rounds.emplace_back();
    round.right = right;
    if (right)
        r.right += 1;
    else
        r.wrong += 1;
    score_answer(r, right, rules);
    return round;
}

}  // namespace numbrook
