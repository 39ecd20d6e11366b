// Drawing questions, their texts and expected answers, and marking typed answers.
#pragma once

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
Whole randomnum(const DrawContext& ctx);
// One enabled operation code, drawn uniformly.
const std::string& randomoper(const DrawContext& ctx);
// The operation codes enabled by the flags: "0" add, "1" sub, "2" mul, "3" div.
std::vector<std::string> enabled_operations(const GameConfig& config);

// Why a configuration cannot be played, as the "[Error] ..." line Start prints; empty when it can.
std::string unplayable_reason(const GameConfig& config, const Settings& setting);

class Gen_qna {
public:
    explicit Gen_qna(const DrawContext& ctx);
    void set_options(std::string_view mode) { options = std::string(mode); }
    // Draws a new question for the stored mode.
    void re_random();
    // The question as shown: "*" as "x", "/" as "÷", ending " = ?? ".
    std::string question() const;
    // The expected answer; a Normal division may first settle its operands.
    const Num& answer();
    // The expected answer's text (whole_text or float_text).
    std::string answer_text();
    // 1 when the line is exactly the expected answer's text, else 0.
    int check(std::string_view line);

    std::string options = "0";
    Whole n1, n2, n3;
    std::string oper, sign, oper1, sign1, oper2, sign2;
    std::string question_str;

private:
    DrawContext ctx_;
    bool answered_ = false;
    Num answer_;
};

}  // namespace numbrook
