// Whether a configuration can be played: rounds to play and questions to draw.
#pragma once

#include <optional>
#include <vector>

#include "numbrook/game/division_rules.hpp"
#include "numbrook/game/game_config.hpp"

namespace numbrook {

struct RangeBounds {
    Whole lo, hi;
};
// The operand range, when both bounds are whole numbers in order.
std::optional<RangeBounds> range_bounds(const GameConfig& config);

// Whether every Bracket question divides by zero: only when division is the one operation
// and 0 is the one number.
bool bracket_impossible(const std::vector<Operation>& operation, const RangeBounds& b);

// Why a configuration cannot be played, in the order Start checks it.
enum class Unplayable {
    None,
    NoOperation,
    RoundsNotWhole,
    RoundsBelowOne,
    RangeNotWhole,
    RangeReversed,
    NoDivision,
    NoBracket,
};
Unplayable check_playable(const GameConfig& config, const DivisionRules& rules);

}  // namespace numbrook
