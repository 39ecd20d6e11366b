// Live scoring of a game: each round added to the record with its answer counted, and the
// accuracy, combo and score after it.
#pragma once

#include "numbrook/game/game_record.hpp"

namespace numbrook {

struct ScoringRules {
    double step_share = 0.25;  // PersentTorrance / 100, the share of the gap an answer moves
    Whole max_combo = 5;       // MaxComboScore, the most one answer scores
};
// The rules of a game from PersentTorrance and MaxComboScore taken as whole numbers.
ScoringRules scoring_rules(const Whole& tolerance, const Whole& max_combo);

// Appends a round answered right or wrong and counts it: right or wrong, then accuracy, combo
// and score in the fixed order of double operations. Returns the new round for the caller to
// fill in its texts and clock readings (in place: a round of short texts takes no new memory).
Round& add_round(GameRecord& r, bool right, const ScoringRules& rules);

}  // namespace numbrook
