// Questions read back from their shown text ("7 + 5 = ?? ", "(1 ÷ 10) x 3 = ?? "): the
// operands and operations, and the answer the game expects for them.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "numbrook/game/game_config.hpp"
#include "numbrook/text/numbers.hpp"

namespace numbrook {

// The parts of a question text.
struct QuestionParts {
    bool bracket = false;            // three operands and two operations
    int place = 0;                   // Bracket: 0 "(n1 s1 n2) s2 n3", 1 "n1 s1 (n2 s2 n3)"
    Operation op1 = Operation::Add;  // the operation of a Normal question
    Operation op2 = Operation::Add;  // Bracket only
    Whole n1, n2, n3;                // n3 Bracket only

    // Field by field.
    bool operator==(const QuestionParts&) const = default;
};

// The parts of a question exactly as the game shows it, ending " = ?? ", with its operands
// in the game's decimal form; nothing for any other text.
std::optional<QuestionParts> read_question(std::string_view shown);
// The text of the answer the game expects: a Normal division only when it is exact, as the
// game asks no other; nothing for a question the game cannot have asked (a zero divisor).
std::optional<std::string> expected_answer(const QuestionParts& q);
// The number of decimal digits of the larger operand of a Normal question, signs aside.
std::size_t operand_digits(const QuestionParts& q);

}  // namespace numbrook
