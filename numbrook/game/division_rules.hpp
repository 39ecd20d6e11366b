// The three division settings as the question rules read them.
#pragma once

namespace numbrook {

struct DivisionRules {
    bool n1_not_below_n2 = false;  // CheckNum1IsGreaterNum2: n1 < n2 is refused
    bool n2_not_below_n1 = false;  // CheckNum2IsGreaterNum1: n1 > n2 is refused
    bool answer_not_one = false;   // CheckAnsIs1: the quotient 1 is refused
    bool operator==(const DivisionRules&) const = default;
};

}  // namespace numbrook
