// The coach's facts: one Normal-mode question each ("7 x 8", "56 ÷ 7"), and how an answer to
// one went against the bar.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "numbrook/game/game_config.hpp"

namespace numbrook {

// One question of one operation, its operands in decimal. "7 x 8" and "8 x 7" are two facts:
// a player often knows one order faster than the other.
struct Fact {
    Operation op = Operation::Add;
    std::string a, b;  // the first and second operand

    // Field by field.
    bool operator==(const Fact&) const = default;
};

// How an answer went: wrong, right but slower than the bar, or right within it.
enum class AnswerOutcome { Wrong, Slow, InTarget };

// The outcome of an answer that took `seconds` against the bar.
AnswerOutcome outcome_of(bool right, double seconds, double bar);

// The operation of a shown sign ("+", "-", "x", "÷"); nothing for any other text.
std::optional<Operation> operation_of_sign(std::string_view sign);
// The question as the game shows it: "7 x 8 = ?? ".
std::string fact_question(const Fact& f);
// The question without its " = ?? ": "7 x 8"; two facts never have the same text.
std::string fact_text(const Fact& f);
// The answer's text; nothing when the operands are no whole numbers or a division is not
// exact (such a fact is never asked).
std::optional<std::string> fact_answer(const Fact& f);

}  // namespace numbrook
