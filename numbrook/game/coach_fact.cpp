#include "numbrook/game/coach_fact.hpp"

#include <algorithm>

#include "numbrook/game/question.hpp"
#include "numbrook/game/question_text.hpp"

namespace numbrook {

AnswerOutcome outcome_of(bool right, double seconds, double target) {
    if (!right) return AnswerOutcome::Wrong;
    return seconds <= target ? AnswerOutcome::InTarget : AnswerOutcome::Slow;
}

int next_box(int box, AnswerOutcome outcome) {
    if (outcome != AnswerOutcome::InTarget) return 1;
    return std::clamp(box + 1, 1, top_box);
}

std::int64_t due_day(int box, std::int64_t day) {
    return day + box_days[static_cast<std::size_t>(std::clamp(box, 1, top_box) - 1)];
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

std::int64_t fact_digits(const Fact& f) {
    const auto digits = [](const std::string& s) {
        return static_cast<std::int64_t>(s.size() - (s.starts_with('-') ? 1 : 0));
    };
    return std::max(digits(f.a), digits(f.b));
}

}  // namespace numbrook
