#include "numbrook/game/coach_fact.hpp"

#include <algorithm>

#include "numbrook/game/question.hpp"
#include "numbrook/game/question_text.hpp"

namespace numbrook {

AnswerOutcome outcome_of(bool right, double seconds, double bar) {
    if (!right) return AnswerOutcome::Wrong;
    return seconds <= bar ? AnswerOutcome::InTarget : AnswerOutcome::Slow;
}

std::optional<Operation> operation_of_sign(std::string_view sign) {
    for (Operation op : {Operation::Add, Operation::Sub, Operation::Mul, Operation::Div})
        if (shown_sign(op) == sign) return op;
    return std::nullopt;
}

std::string fact_text(const Fact& f) {
    std::string s = f.a;
    s += ' ';
    s += shown_sign(f.op);
    s += ' ';
    s += f.b;
    return s;
}

std::string fact_question(const Fact& f) {
    return fact_text(f) + " = ?? ";
}

std::optional<std::string> fact_answer(const Fact& f) {
    QuestionParts q;
    q.op1 = f.op;
    const std::optional<Whole> a = parse_whole(f.a), b = parse_whole(f.b);
    if (!a || !b) return std::nullopt;
    q.n1 = *a;
    q.n2 = *b;
    return expected_answer(q);
}

}  // namespace numbrook
