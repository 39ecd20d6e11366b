/*
 * Reads a shown question back into operands and operations, and recomputes the answer text from
 * them. read_question strips the tail, splits the rest at spaces and takes three pieces as a
 * Normal question and five as a Bracket one. It shares shown_sign and bracket_value with the
 * generator, so signs and bracket arithmetic cannot drift apart.
 */
#include "numbrook/game/question_text.hpp"

#include <algorithm>
#include <vector>

#include "numbrook/game/question.hpp"
#include "numbrook/text/split.hpp"

namespace numbrook {

namespace {

constexpr std::string_view tail = " = ?? ";

// The operation of a shown sign.
std::optional<Operation> operation_of(std::string_view sign) {
    // Comparing with the shown signs means that "*" and "/" are not recognised.
    for (Operation op : {Operation::Add, Operation::Sub, Operation::Mul, Operation::Div})
        if (sign == shown_sign(op)) return op;
    return std::nullopt;
}

// A whole number in the game's own decimal form: digits, a "-" before a nonzero one, no
// leading zero.
std::optional<Whole> operand_of(std::string_view text) {
    const std::optional<Whole> w = parse_whole(text);
    // Writing the number out again and comparing rejects other spellings: "007" cannot match, as 7
    // is written "7".
    if (!w || whole_text(*w) != text) return std::nullopt;
    return w;
}

std::size_t digits_of(const Whole& w) {
    return whole_text(abs(w)).size();
}

}  // namespace

std::optional<QuestionParts> read_question(std::string_view shown) {
    if (shown.size() <= tail.size() || !shown.ends_with(tail)) return std::nullopt;
    std::vector<std::string_view> p = split_spaces(shown.substr(0, shown.size() - tail.size()));
    QuestionParts q;
    if (p.size() == 3) {
        const std::optional<Operation> op = operation_of(p[1]);
        const std::optional<Whole> n1 = operand_of(p[0]), n2 = operand_of(p[2]);
        if (!op || !n1 || !n2) return std::nullopt;
        q.op1 = *op;
        q.n1 = *n1;
        q.n2 = *n2;
        return q;
    }
    if (p.size() != 5) return std::nullopt;
    q.bracket = true;
    // Brackets stay attached to their operands: "(1 ÷ 10) x 3" splits into "(1", "÷", "10)", "x",
    // "3". One bracket is removed at each end, and any further one makes operand_of fail.
    if (p[0].starts_with('(') && p[2].ends_with(')')) {
        q.place = 0;
        p[0].remove_prefix(1);
        p[2].remove_suffix(1);
    } else if (p[2].starts_with('(') && p[4].ends_with(')')) {
        q.place = 1;
        p[2].remove_prefix(1);
        p[4].remove_suffix(1);
    } else {
        return std::nullopt;
    }
    const std::optional<Operation> op1 = operation_of(p[1]), op2 = operation_of(p[3]);
    const std::optional<Whole> n1 = operand_of(p[0]), n2 = operand_of(p[2]), n3 = operand_of(p[4]);
    if (!op1 || !op2 || !n1 || !n2 || !n3) return std::nullopt;
    q.op1 = *op1;
    q.op2 = *op2;
    q.n1 = *n1;
    q.n2 = *n2;
    q.n3 = *n3;
    return q;
}

std::optional<std::string> expected_answer(const QuestionParts& q) {
    if (q.bracket) {
        const std::optional<Num> v = bracket_value(q.place, q.op1, q.op2, q.n1, q.n2, q.n3);
        if (!v) return std::nullopt;
        return num_text(*v);
    }
    switch (q.op1) {
        case Operation::Add:
            return whole_text(q.n1 + q.n2);
        case Operation::Sub:
            return whole_text(q.n1 - q.n2);
        case Operation::Mul:
            return whole_text(q.n1 * q.n2);
        case Operation::Div:
            break;
    }
    // Zero must be tested first, because GMP counts 0 as divisible by 0 and the division below
    // would then fail. 7 ÷ 2 gives nothing, -6 ÷ 3 gives "-2".
    if (sgn(q.n2) == 0 || !mpz_divisible_p(q.n1.get_mpz_t(), q.n2.get_mpz_t())) return std::nullopt;
    return whole_text(q.n1 / q.n2);
}

// For -120 and 45 this is 3; n3 is not looked at.
std::size_t operand_digits(const QuestionParts& q) {
    return std::max(digits_of(q.n1), digits_of(q.n2));
}

}  // namespace numbrook
