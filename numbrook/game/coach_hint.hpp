// The line of working the coach shows after a missed multiplication or division, such as
// "7 x 8 = 7 x 4 x 2 = 28 x 2 = 56".
#pragma once

#include <optional>
#include <string>

#include "numbrook/game/coach_fact.hpp"

namespace numbrook {

// One decomposition of the fact that reaches its answer, each step exact; nothing for an
// addition or subtraction, a negative operand or one above a million, or a trivial fact
// (times 0, 1 or a power of ten, divided by 1).
//   multiplication, splitting the operand that suits best:
//     ending in 9      7 x 9 = 7 x 10 - 7 = 70 - 7 = 63
//     even, 4 or more  7 x 8 = 7 x 4 x 2 = 28 x 2 = 56
//     5                7 x 5 = 7 x 10 ÷ 2 = 70 ÷ 2 = 35
//     10 or more       7 x 13 = 7 x 10 + 7 x 3 = 70 + 21 = 91
//     3 or 7           7 x 7 = 7 x 6 + 7 = 42 + 7 = 49
//   division: by the quotient's tens (91 ÷ 7 = 70 ÷ 7 + 21 ÷ 7 = 10 + 3 = 13), else
//     by the multiplication (56 ÷ 7 = 8 because 8 x 7 = 56)
std::optional<std::string> decomposition(const Fact& f);

}  // namespace numbrook
