// Drawing questions, their texts and expected answers, and marking typed answers.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "numbrook/game_state.hpp"
#include "numbrook/platform/seams.hpp"
#include "numbrook/present/numbers.hpp"
#include "numbrook/present/settings.hpp"

namespace numbrook {

// What the generator reads: the range, the enabled operation codes, the settings and the source.
struct DrawContext {
    const GameConfig& config;
    const std::vector<std::string>& operation;  // "0".."3", enabled operations in order
    const Settings& setting;
    Random& random;
};

// A whole number drawn uniformly from ran_num1..ran_num2 (read again at every draw).
// Throws std::logic_error when the range holds no number (unplayable_reason reports it).
Whole randomnum(const DrawContext& ctx);
// One enabled operation code, drawn uniformly. Throws std::logic_error when none is enabled.
const std::string& randomoper(const DrawContext& ctx);
// The operation codes enabled by the flags: "0" add, "1" sub, "2" mul, "3" div.
std::vector<std::string> enabled_operations(const GameConfig& config);

// Why a configuration cannot be played, as the "[Error] ..." line Start prints; empty when it can.
std::string unplayable_reason(const GameConfig& config, const Settings& setting);

// The set of exact divisions a Normal question may ask, and its uniform draw.
struct DivisionPlan;

// One question at a time. Requires a configuration for which unplayable_reason is empty;
// otherwise drawing throws std::logic_error instead of looping for ever.
class Gen_qna {
  public:
    // Draws n1, n2 and oper, in this order; makes no question text.
    explicit Gen_qna(const DrawContext& ctx);
    // Stores the mode ("1" Bracket, anything else Normal) for the next re_random.
    void set_options(std::string_view mode) { options = std::string(mode); }
    // Draws a new question for the stored mode. Bracket questions with a zero divisor are
    // drawn again, so every Bracket question has a finite answer.
    void re_random();
    // The question as shown: "*" as "x", "/" as "÷", ending " = ?? ".
    std::string question() const;
    // The expected answer. A Normal division first settles its operands: the drawn pair when
    // it is an allowed exact division, otherwise a pair drawn uniformly from all allowed ones.
    const Num& answer();
    // The expected answer's text (whole_text or float_text).
    std::string answer_text();
    // 1 when the line is exactly the expected answer's text, else 0.
    int check(std::string_view line);

    std::string options = "0";
    Whole n1, n2, n3;
    std::string oper, sign, oper1, sign1, oper2, sign2;
    // Bracket placement: 0 "(n1 s1 n2) s2 n3", 1 "n1 s1 (n2 s2 n3)".
    int bracket = 0;
    std::string question_str;

  private:
    void settle_division();

    DrawContext ctx_;
    bool bracket_drawn_ = false;  // the operands in force belong to a Bracket question
    bool answered_ = false;
    Num answer_;
    std::shared_ptr<const DivisionPlan> plan_;  // kept while range and settings stay the same
};

}  // namespace numbrook
