// The rules of the experience award of Next Game, and the English ordinals it prints.
#pragma once

#include <string>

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

}  // namespace numbrook
