// Live scoring of a game: accuracy, combo and score after each answer, and the rounded
// per-round times after the last round.
#pragma once

#include "numbrook/game/session_record.hpp"

namespace numbrook {

struct ScoringRules {
    double step_share = 0.25;  // PersentTorrance / 100, the share of the gap an answer moves
    Whole max_combo = 5;       // MaxComboScore, the most one answer scores
};
// The rules of a game from PersentTorrance and MaxComboScore taken as whole numbers.
ScoringRules scoring_rules(const Whole& tolerance, const Whole& max_combo);

// Accuracy, combo and score after one answer, in the fixed order of double operations.
void score_answer(SessionRecord& r, bool right, const ScoringRules& rules);
// Fills timestorage and time_per_store from the raw times and total_time: each time rounded
// by adaptive_sig and read back, each share computed from the rounded time and rounded alike.
void round_times(SessionRecord& r);

}  // namespace numbrook
