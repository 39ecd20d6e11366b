/*
 * Draws arithmetic questions and prepares their answers and texts. Each re_random reads the
 * configured range through bounds(), draws operands and operations, sets the answer and then
 * writes the texts. A Normal question writes its shown text directly and leaves the sign form to
 * be derived on request, while a Bracket question builds the sign form first and derives the shown
 * text from it. Operands, answer and strings are members reused from round to round, and a
 * division may leave its operands as decimal groups until n1() or n2() asks for them.
 */
#include "numbrook/game/question.hpp"

#include <algorithm>
#include <initializer_list>
#include <optional>
#include <stdexcept>
#include <utility>

#include "numbrook/game/division_plan.hpp"
#include "numbrook/game/playability.hpp"

namespace numbrook {

namespace {

std::string join(std::initializer_list<std::string_view> parts) {
    std::size_t size = 0;
    for (std::string_view part : parts) size += part.size();
    std::string out;
    out.reserve(size);
    for (std::string_view part : parts) out += part;
    return out;
}

// The question as shown, into shown (its capacity kept): "*" as "x", "/" as "÷", then
// " = ?? ".
void shown_text(std::string_view sign_form, std::string& shown) {
    shown.clear();
    // Eight extra bytes cover the longest case: six for the tail, and one more for each of at most
    // two "/" signs, as "÷" takes two bytes.
    shown.reserve(sign_form.size() + 8);
    for (char c : sign_form) {
        if (c == '*')
            shown += 'x';
        else if (c == '/')
            shown += "\xc3\xb7";  // ÷
        else
            shown += c;
    }
    shown += " = ?? ";
}

Num apply(Operation op, const Num& x, const Num& y) {
    switch (op) {
        case Operation::Add:
            return num_add(x, y);
        case Operation::Sub:
            return num_sub(x, y);
        case Operation::Mul:
            return num_mul(x, y);
        case Operation::Div:
            break;
    }
    return num_div(x, y);
}

// A Num holds either a Whole or a double, and a bracket's inner value can be of either kind, so
// both are tested.
bool is_zero(const Num& v) {
    if (const Whole* w = std::get_if<Whole>(&v)) return sgn(*w) == 0;
    return std::get<double>(v) == 0.0;
}

}  // namespace

std::optional<Num> bracket_value(int place, Operation op1, Operation op2, const Whole& n1,
                                 const Whole& n2, const Whole& n3) {
    // Here both possible divisors are plain operands, so they can be tested before anything is
    // computed.
    if (place == 0) {
        if (op1 == Operation::Div && sgn(n2) == 0) return std::nullopt;
        if (op2 == Operation::Div && sgn(n3) == 0) return std::nullopt;
        return apply(op2, apply(op1, Num(n1), Num(n2)), Num(n3));
    }
    if (op2 == Operation::Div && sgn(n3) == 0) return std::nullopt;
    Num inner = apply(op2, Num(n2), Num(n3));
    // The inner result is itself a divisor here and can be zero although no operand is: 8 / (3 -
    // 3) passes the n3 test above and is turned down on this line.
    if (op1 == Operation::Div && is_zero(inner)) return std::nullopt;
    return apply(op1, Num(n1), inner);
}

std::string_view shown_sign(Operation op) {
    switch (op) {
        case Operation::Add:
        case Operation::Sub:
            break;
        case Operation::Mul:
            return "x";
        case Operation::Div:
            return "\xc3\xb7";  // ÷
    }
    return sign_of(op);
}

std::string_view sign_of(Operation op) {
    switch (op) {
        case Operation::Add:
            return "+";
        case Operation::Sub:
            return "-";
        case Operation::Mul:
            return "*";
        case Operation::Div:
            break;
    }
    return "/";
}

Whole randomnum(const DrawContext& ctx) {
    std::optional<RangeBounds> b = range_bounds(ctx.config);
    if (!b) throw std::logic_error("the number range holds no number to draw");
    return ctx.random.between(b->lo, b->hi);
}

Operation randomoper(const DrawContext& ctx) {
    if (ctx.operation.empty()) throw std::logic_error("no operation is enabled");
    return ctx.operation[ctx.random.index(ctx.operation.size())];
}

// The copied context still refers to the caller's configuration, operation list and random source,
// so these must outlive the generator. It also means that later changes to the configuration are
// seen by the next draw.
Gen_qna::Gen_qna(const DrawContext& ctx) : ctx_(ctx), draws_(ctx.random) {
    n1_ = randomnum(ctx_);
    n2_ = randomnum(ctx_);
    oper_ = randomoper(ctx_);
}

// The returned reference is to question_, which the next call overwrites; a caller that needs an
// older question must copy it.
const Question& Gen_qna::re_random() {
    operands_in_groups_ = false;  // both draws set n1_ and n2_ first
    if (bracket_)
        draw_bracket();
    else
        draw_normal();
    return question_;
}

// A range that holds no number is remembered too: bounds_read_ is set with bounds_ empty, and
// nullptr is returned without another parse until a bound changes. The pointer leads into bounds_,
// so it must not be kept across a change of the range.
const RangeBounds* Gen_qna::bounds() {
    // The range is read again whenever the configuration's bounds change.
    if (!bounds_read_ || !same_config_number(bound_source1_, ctx_.config.ran_num1) ||
        !same_config_number(bound_source2_, ctx_.config.ran_num2)) {
        bound_source1_ = ctx_.config.ran_num1;
        bound_source2_ = ctx_.config.ran_num2;
        bounds_ = range_bounds(ctx_.config);
        if (bounds_) mpz_sub(span_.get_mpz_t(), bounds_->hi.get_mpz_t(), bounds_->lo.get_mpz_t());
        bounds_read_ = true;
        plan_.reset();  // made for the old range (the rules never change)
    }
    return bounds_ ? &*bounds_ : nullptr;
}

const RangeBounds& Gen_qna::drawable_bounds() {
    const RangeBounds* b = bounds();
    if (!b) throw std::logic_error("the number range holds no number to draw");
    return *b;
}

// After a Bracket question the answer may hold a double; it is then replaced by a fresh Whole.
// Otherwise the existing number is handed out with its old value, which the caller must overwrite.
Whole& Gen_qna::whole_answer() {
    if (Whole* w = std::get_if<Whole>(&question_.answer)) return *w;
    return question_.answer.emplace<Whole>();
}

void Gen_qna::finish_two() {
    // Only the shown text is written; question_str() reads the sign form back from it.
    question_.text.clear();
    append_whole(question_.text, n1_);
    append_sign();
    append_whole(question_.text, n2_);
    finish_tail();
}

void Gen_qna::finish_two(const DecimalGroups& n1_groups, bool n1_negative,
                         const DecimalGroups& n2_groups, bool n2_negative) {
    question_.text.clear();
    append_groups(question_.text, n1_groups, n1_negative);
    append_sign();
    append_groups(question_.text, n2_groups, n2_negative);
    finish_tail();
}

void Gen_qna::append_sign() {
    question_.text += ' ';
    question_.text += shown_sign(oper_);
    question_.text += ' ';
}

// The answer must be final before this runs, because its text is made here.
void Gen_qna::finish_tail() {
    question_.text += " = ?? ";
    question_str_stale_ = true;
    question_.answer_text.clear();
    append_num(question_.answer_text, question_.answer);
}

// The groups hold magnitudes only, so the stored signs are needed to rebuild the operands.
// Clearing the flag makes the conversion happen once per question.
void Gen_qna::operands_from_groups() const {
    if (!operands_in_groups_) return;
    whole_from_groups(dividend_groups_, n1_negative_, n1_);
    whole_from_groups(divisor_groups_, n2_negative_, n2_);
    operands_in_groups_ = false;
}

const std::string& Gen_qna::question_str() const {
    if (question_str_stale_) {
        // The shown text holds numbers, blanks and signs, then " = ?? ": "x" and "÷" are
        // the shown "*" and "/".
        constexpr std::string_view tail = " = ?? ";
        constexpr std::string_view divide_sign = "\xc3\xb7";  // ÷
        std::string_view shown = question_.text;
        shown.remove_suffix(tail.size());
        question_str_.clear();
        for (std::size_t i = 0; i < shown.size(); ++i) {
            if (shown[i] == 'x') {
                question_str_ += '*';
            } else if (shown.substr(i, divide_sign.size()) == divide_sign) {
                question_str_ += '/';
                // "÷" is two bytes long: this skips the second, and the loop's own step the first.
                i += divide_sign.size() - 1;
            } else {
                question_str_ += shown[i];
            }
        }
        question_str_stale_ = false;
    }
    return question_str_;
}

// The order matters: sign_form is moved from at once, so the shown text has to be made from
// question_str_. Clearing the flag keeps question_str() from rebuilding a form that is already
// there.
void Gen_qna::finish(std::string sign_form, Num answer) {
    question_str_ = std::move(sign_form);
    question_str_stale_ = false;
    shown_text(question_str_, question_.text);
    question_.answer = std::move(answer);
    question_.answer_text.clear();
    append_num(question_.answer_text, question_.answer);
}

void Gen_qna::draw_normal() {
    // Into the operands and texts of the last question, so that a game of small numbers
    // needs no new memory from round to round.
    const RangeBounds& b = drawable_bounds();
    // The order n1, n2, operation fixes which question a given sequence of random values produces.
    draws_.between(n1_, b.lo, b.hi, span_);
    draws_.between(n2_, b.lo, b.hi, span_);
    oper_ = randomoper(ctx_);
    switch (oper_) {
        case Operation::Add:
            mpz_add(whole_answer().get_mpz_t(), n1_.get_mpz_t(), n2_.get_mpz_t());
            finish_two();
            return;
        case Operation::Sub:
            mpz_sub(whole_answer().get_mpz_t(), n1_.get_mpz_t(), n2_.get_mpz_t());
            finish_two();
            return;
        case Operation::Mul:
            mpz_mul(whole_answer().get_mpz_t(), n1_.get_mpz_t(), n2_.get_mpz_t());
            finish_two();
            return;
        case Operation::Div:
            settle_division(b);
            return;
    }
}

void Gen_qna::settle_division(const RangeBounds& b) {
    std::int64_t quotient = 0;
    // A drawn pair that already is an allowed division is kept, and the plan is not needed.
    // Otherwise both operands are replaced, not just the divisor. Plan and scratch are created on
    // first need and kept for later rounds.
    if (!division_fits(n1_, n2_, ctx_.rules)) {
        if (!plan_) plan_ = std::make_shared<const DivisionPlan>(b.lo, b.hi, ctx_.rules);
        if (!draw_scratch_) draw_scratch_ = std::make_shared<DivisionScratch>();
        if (plan_->total == 0) throw std::logic_error("no division fits the number range");
        const DivisionDraw drawn = plan_->draw_for_text(draws_, n1_, n2_, dividend_groups_,
                                                        divisor_groups_, *draw_scratch_);
        quotient = drawn.quotient;
        // When this is set, n1_ and n2_ do not hold the drawn operands yet; the groups and the two
        // signs do.
        operands_in_groups_ = drawn.in_groups;
        n1_negative_ = drawn.n1_negative;
        n2_negative_ = drawn.d_negative;
    } else {
        // An allowed quotient is below 10^16 in magnitude.
        mpz_divexact(whole_answer().get_mpz_t(), n1_.get_mpz_t(), n2_.get_mpz_t());
        quotient = get_i64(whole_answer());
    }
    set_i64(whole_answer().get_mpz_t(), quotient);
    if (operands_in_groups_) {
        finish_two(dividend_groups_, n1_negative_, divisor_groups_, n2_negative_);
        return;
    }
    long small = 0;
    // Only the outcome of fits_long counts; small itself is not used. A dividend that fits a long,
    // zero included, is converted directly, as is one whose divisor decimal_groups does not turn
    // into groups.
    if (fits_long(n1_, small) || !decimal_groups(n2_, divisor_groups_)) {
        finish_two();
        return;
    }
    // The dividend's text from the divisor's digits times the quotient: one conversion
    // instead of two for the long numbers of a wide range.
    multiply_groups(divisor_groups_,
                    static_cast<std::uint64_t>(quotient < 0 ? -quotient : quotient),
                    dividend_groups_);
    // The product was formed from magnitudes, so the signs come from the operands. For -3 * 10^20
    // divided by 10^20, the divisor's digits times 3 give the dividend's digits, and n1_ supplies
    // the "-".
    finish_two(dividend_groups_, sgn(n1_) < 0, divisor_groups_, sgn(n2_) < 0);
}

void Gen_qna::draw_bracket() {
    // This test has to come before the loop, which would never end if every draw had a zero
    // divisor. A missing range is left to drawable_bounds(), which throws on the first pass.
    const RangeBounds* b = bounds();
    if (b && bracket_impossible(ctx_.operation, *b))
        throw std::logic_error("every bracket question of this range divides by zero");
    // Questions with a zero divisor are drawn again in full, so the kept one is uniform
    // among those without.
    std::optional<Num> value;
    while (!value) {
        const RangeBounds& d = drawable_bounds();
        draws_.between(n1_, d.lo, d.hi, span_);
        draws_.between(n2_, d.lo, d.hi, span_);
        draws_.between(n3_, d.lo, d.hi, span_);
        oper1_ = randomoper(ctx_);
        oper2_ = randomoper(ctx_);
        bracket_place_ = static_cast<int>(ctx_.random.index(2));
        value = bracket_value(bracket_place_, oper1_, oper2_, n1_, n2_, n3_);
    }
    const std::string t1 = whole_text(n1_), t2 = whole_text(n2_), t3 = whole_text(n3_);
    const std::string_view s1 = sign_of(oper1_), s2 = sign_of(oper2_);
    // With 1, 10, 3, Div and Mul, placement 0 gives "(1 / 10) * 3" and placement 1 gives "1 / (10
    // * 3)".
    if (bracket_place_ == 0)
        finish(join({"(", t1, " ", s1, " ", t2, ") ", s2, " ", t3}), std::move(*value));
    else
        finish(join({t1, " ", s1, " (", t2, " ", s2, " ", t3, ")"}), std::move(*value));
}

}  // namespace numbrook
