// Drawing questions, their texts and expected answers, and marking typed answers.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "numbrook/game/division_rules.hpp"
#include "numbrook/game/game_config.hpp"
#include "numbrook/game/playability.hpp"
#include "numbrook/game/random_draws.hpp"
#include "numbrook/seams/random.hpp"
#include "numbrook/text/decimal_groups.hpp"
#include "numbrook/text/numbers.hpp"

namespace numbrook {

// What the generator reads: the range, the enabled operations, the division rules and the
// source.
struct DrawContext {
    const GameConfig& config;
    const std::vector<Operation>& operation;  // enabled operations in order
    DivisionRules rules;
    Random& random;
};

// A whole number drawn uniformly from ran_num1..ran_num2 (read again at every draw).
// Throws std::logic_error when the range holds no number (check_playable reports it).
Whole randomnum(const DrawContext& ctx);
// One enabled operation, drawn uniformly. Throws std::logic_error when none is enabled.
Operation randomoper(const DrawContext& ctx);
// The value of a Bracket question: placement 0 "(n1 op1 n2) op2 n3", 1 "n1 op1 (n2 op2 n3)";
// nothing when one of its divisions has a zero divisor.
std::optional<Num> bracket_value(int place, Operation op1, Operation op2, const Whole& n1,
                                 const Whole& n2, const Whole& n3);
// The sign of an operation in question texts: "+", "-", "*", "/".
std::string_view sign_of(Operation op);
// The sign of an operation as shown to the player: "+", "-", "x", "÷".
std::string_view shown_sign(Operation op);

// One question as the player meets it.
struct Question {
    std::string text;         // as shown: "*" as "x", "/" as "÷", ending " = ?? "
    Num answer;               // the expected answer
    std::string answer_text;  // its text: whole_text, or float_text for a real answer
};

struct DivisionPlan;
struct DivisionScratch;

// One question at a time. Requires a configuration that check_playable accepts; otherwise
// drawing throws std::logic_error instead of looping for ever.
class Gen_qna {
  public:
    // Draws n1, n2 and oper, in this order; makes no question.
    explicit Gen_qna(const DrawContext& ctx);
    // The mode of the next re_random: Bracket when true, Normal otherwise.
    void set_options(bool bracket) { bracket_ = bracket; }
    // Draws a new question. A Normal division is settled before it is returned: the drawn
    // pair when it is an allowed exact division, otherwise a pair drawn uniformly from all
    // allowed ones. Bracket questions with a zero divisor are drawn again.
    const Question& re_random();
    // The question drawn last.
    const Question& question() const { return question_; }
    // True when the line is exactly the expected answer's text.
    bool check(std::string_view line) const { return line == question_.answer_text; }

    // The operands and operations in force, and the sign form of the question
    // ("7 * 5", "(1 / 10) * 3"); empty until the first re_random.
    const Whole& n1() const {
        operands_from_groups();
        return n1_;
    }
    const Whole& n2() const {
        operands_from_groups();
        return n2_;
    }
    const Whole& n3() const { return n3_; }
    Operation oper() const { return oper_; }
    // Bracket placement of the last Bracket question: 0 "(n1 s1 n2) s2 n3", 1 "n1 s1 (n2 s2 n3)".
    int bracket_place() const { return bracket_place_; }
    const std::string& question_str() const;

  private:
    void draw_normal();
    void draw_bracket();
    void settle_division(const RangeBounds& b);
    // The range as the configuration holds it now; nullptr when it holds no number.
    const RangeBounds* bounds();
    // bounds(), or std::logic_error when the range holds no number.
    const RangeBounds& drawable_bounds();
    // The answer as a whole number, to be set in place.
    Whole& whole_answer();
    // The texts of "n1 {sign} n2" for oper_, with the answer already set.
    void finish_two();
    // The same from the decimal groups of the operands' magnitudes and their signs.
    void finish_two(const DecimalGroups& n1_groups, bool n1_negative,
                    const DecimalGroups& n2_groups, bool n2_negative);
    // " {sign} " after the first operand of the shown text.
    void append_sign();
    // The texts after the operands: the sign form is stale, and the answer's text.
    void finish_tail();
    // Sets n1_ and n2_ from the groups of a division drawn in groups, once asked for.
    void operands_from_groups() const;
    void finish(std::string sign_form, Num answer);

    DrawContext ctx_;
    RandomDraws draws_;                           // ctx_.random's
    ConfigNumber bound_source1_, bound_source2_;  // the bounds that bounds_ was read from
    std::optional<RangeBounds> bounds_;
    Whole span_;  // bounds_->hi - bounds_->lo
    bool bounds_read_ = false;
    bool bracket_ = false;
    // A division of long numbers leaves n1_ and n2_ in draw_scratch_'s groups until asked for:
    // a game reads only the texts.
    mutable Whole n1_, n2_;
    Whole n3_;
    mutable bool operands_in_groups_ = false;
    bool n1_negative_ = false, n2_negative_ = false;  // signs of those groups
    Operation oper_ = Operation::Add, oper1_ = Operation::Add, oper2_ = Operation::Add;
    int bracket_place_ = 0;  // 0 "(n1 s1 n2) s2 n3", 1 "n1 s1 (n2 s2 n3)"
    // The sign form, made from the shown text only when asked for: a game never reads it.
    mutable std::string question_str_;
    mutable bool question_str_stale_ = false;
    Question question_;
    std::shared_ptr<const DivisionPlan> plan_;  // for bounds_; reset when they are read again
    std::shared_ptr<DivisionScratch> draw_scratch_;
    DecimalGroups divisor_groups_, dividend_groups_;
};

}  // namespace numbrook
