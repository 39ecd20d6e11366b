// The rules of the experience award of Next Game, and the English ordinals it prints.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "numbrook/game/game_record.hpp"
#include "numbrook/game/results.hpp"
#include "numbrook/text/dates.hpp"
#include "numbrook/text/numbers.hpp"

namespace numbrook {

// The number's decimal text with its English ordinal suffix: 1st, 2nd, 3rd, 11th, -12th.
std::string pos_create(const Whole& n);
// The wrong-answer share (percent) as the results screen prints it (share_text), read back
// and cut towards zero. A text that does not read as a finite number (the share of a game
// without rounds prints "nan") counts as 0.
Whole wrong_percent(double wrong_share);
// base x (w / 100) in double precision, cut towards zero. A base too large for a double gives
// no finite product; the deduction is then the exact base x w / 100, cut towards zero.
Whole deduction(const Whole& base, const Whole& w);
// (N x 5) / 2 as a real number cut towards zero; exact halving beyond the double range.
Whole perfect_bonus(const Whole& base);

// What multiplies a game's gain on the day it ends.
enum class DayBoost { Weekend, NewYear, Anniversary, Christmas };

// One multiplier of the day.
struct DayMultiplier {
    DayBoost boost;
    int factor;      // the gain is multiplied by it
    int number = 0;  // the year that begins (NewYear), which anniversary (Anniversary)

    bool operator==(const DayMultiplier&) const = default;
};

// The day's multipliers in the order they apply: x2 on Saturday and Sunday, x3 on 1 January,
// on 5 March (Numbrook's anniversary: the 1st in 2024) and on 25 December.
std::vector<DayMultiplier> day_multipliers(const LocalTime& day);

// The steps of a game's EXP gain, as the award shows them.
struct ExpGain {
    Whole base;                          // the round count x 5
    Whole deduction;                     // for the wrong answers
    std::optional<Whole> perfect_bonus;  // for a game without a wrong answer
    std::vector<DayMultiplier> days;     // of the day the game ended
    bool same_number = false;            // both bounds of the range are the same: x0
    Whole total;
};

// The gain of the game in record, with its results, ended on day: the base (the round count
// as set up, else the rounds played, x 5) less the deduction, plus the perfect bonus, times
// each of the day's multipliers; nothing when the range's bounds are the same number.
ExpGain exp_gain(const GameRecord& record, const GameResults& res, const LocalTime& day);

}  // namespace numbrook
