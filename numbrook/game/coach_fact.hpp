// The coach's facts: one Normal-mode question each ("7 x 8", "56 ÷ 7"), with the box it stands
// in (1 to 5) and the day it is due again. A right answer within the time target moves a fact
// up one box; a wrong or slow answer moves it back to box 1.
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

// How an answer went: wrong, right but slower than the target, or right within it.
enum class AnswerOutcome { Wrong, Slow, InTarget };

// The boxes, and the days until a fact of each box is due again (box 1 is due the same day).
inline constexpr int top_box = 5;
inline constexpr std::array<std::int64_t, top_box> box_days = {0, 1, 3, 7, 21};
// The longest time target: the player's own median counts only when it is shorter.
inline constexpr double longest_target = 3.0;

// A fact as the history keeps it.
struct FactState {
    Fact fact;
    int box = 1;                                   // 1 .. top_box
    std::int64_t due = 0;                          // the day number it is due
    AnswerOutcome last = AnswerOutcome::InTarget;  // how its last answer went

    // Field by field.
    bool operator==(const FactState&) const = default;
};

// The outcome of an answer that took `seconds` against a time target.
AnswerOutcome outcome_of(bool right, double seconds, double target);
// The box after an answer: up one (at most top_box) within target, else 1. A fact met for the
// first time counts as standing in box 1.
int next_box(int box, AnswerOutcome outcome);
// The day a fact of this box is due when it was answered on `day`.
std::int64_t due_day(int box, std::int64_t day);

// The operation of a shown sign ("+", "-", "x", "÷"); nothing for any other text.
std::optional<Operation> operation_of_sign(std::string_view sign);
// The question as the game shows it: "7 x 8 = ?? ".
std::string fact_question(const Fact& f);
// The question without its " = ?? ": "7 x 8"; two facts never have the same text.
std::string fact_text(const Fact& f);
// The answer's text; nothing when the operands are no whole numbers or a division is not
// exact (such a fact is never asked).
std::optional<std::string> fact_answer(const Fact& f);
// The digits of the larger operand, signs aside: the size the player's median is kept by.
std::int64_t fact_digits(const Fact& f);

}  // namespace numbrook
