// The level curve that turns EXP into a level, its colour band and its progress bar.
#pragma once

#include <string>

#include "numbrook/text/numbers.hpp"

namespace numbrook {

// The highest level; EXP beyond it stays in the level's remainder.
inline constexpr long level_cap = 5000;

// Where an EXP total stands on the level curve.
struct Level {
    Whole level;      // 0..5000
    bool capped;      // level 5000, shown as "MAX (5000)"
    Whole remainder;  // EXP gathered inside the level ("exp_left")
    Whole step;       // EXP the current level step costs
};
// The level curve walked from exp: steps 10, 20, 40, 55, then each group of four 50 more,
// up to the cap. A negative exp is level 0 with its own value as remainder.
Level level_of(const Whole& exp);
// The level's decimal text, or "MAX (5000)" at the cap.
std::string level_text(const Level& l);

// The colour band of a level (the top band at the cap).
enum class LevelBand { Lime, Skyblue, Midblue, Purple, Pink, Red, Orange, Yellow };
LevelBand level_band(const Level& l);

// The fill f of a progress bar of n cells, from remainder / step in the fixed order of double
// operations: cell i is "-" when i >= f, the head "%" when i >= f - 1, otherwise "=".
double bar_fill(const Level& l, long cells);

}  // namespace numbrook
