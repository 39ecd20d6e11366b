/*
 * Decides whether a configuration can give a game, and names the first obstacle found. Rounds and
 * bounds pass through config_whole, whose empty result ends the check with its own reason. The
 * range is tested last, by the mode in force: Bracket needs only a look at the operations and
 * bounds, while Normal division builds a DivisionPlan to see whether its total is zero.
 */
#include "numbrook/game/playability.hpp"

#include <algorithm>

#include "numbrook/game/division_plan.hpp"

namespace numbrook {

std::optional<RangeBounds> range_bounds(const GameConfig& config) {
    std::optional<Whole> lo = config_whole(config.ran_num1);
    std::optional<Whole> hi = config_whole(config.ran_num2);
    // Equal bounds pass: 7..7 is a range of one number.
    if (!lo || !hi || *lo > *hi) return std::nullopt;
    return RangeBounds{std::move(*lo), std::move(*hi)};
}

bool bracket_impossible(const std::vector<Operation>& operation, const RangeBounds& b) {
    // Otherwise "(n1 s n2) s n3" without "/", or with nonzero n2 and n3, is a question.
    const bool only_division = std::all_of(operation.begin(), operation.end(),
                                           [](Operation op) { return op == Operation::Div; });
    return only_division && sgn(b.lo) == 0 && sgn(b.hi) == 0;
}

Unplayable check_playable(const GameConfig& config, const DivisionRules& rules) {
    const std::vector<Operation> ops = enabled_operations(config);
    if (ops.empty()) return Unplayable::NoOperation;
    const std::optional<Whole> rounds = config_whole(config.noround);
    if (!rounds) return Unplayable::RoundsNotWhole;
    if (*rounds < 1) return Unplayable::RoundsBelowOne;
    const std::optional<Whole> lo = config_whole(config.ran_num1);
    const std::optional<Whole> hi = config_whole(config.ran_num2);
    if (!lo || !hi) return Unplayable::RangeNotWhole;
    if (*lo > *hi) return Unplayable::RangeReversed;
    const RangeBounds bounds{*lo, *hi};
    if (config.bracket_mode()) {
        if (bracket_impossible(ops, bounds)) return Unplayable::NoBracket;
    } else if (std::find(ops.begin(), ops.end(), Operation::Div) != ops.end()) {
        // One enabled Div is enough to need this test, since any round may draw it; having Add
        // enabled as well does not make up for a range without an allowed division.
        if (DivisionPlan(bounds.lo, bounds.hi, rules).total == 0) return Unplayable::NoDivision;
    }
    return Unplayable::None;
}

}  // namespace numbrook
