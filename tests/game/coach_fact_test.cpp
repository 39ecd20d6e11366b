// Facts: their texts and answers, and how an answer went against the bar.
#include "numbrook/game/coach_fact.hpp"

#include <gtest/gtest.h>

namespace numbrook::testing {
namespace {

TEST(CoachFact, AnAnswerAgainstTheBar) {
    struct Case {
        bool right;
        double seconds;
        AnswerOutcome outcome;
    };
    const Case cases[] = {
        {true, 1.0, AnswerOutcome::InTarget},
        {true, 2.0, AnswerOutcome::InTarget},  // exactly the bar is within it
        {true, 2.01, AnswerOutcome::Slow},
        {false, 0.5, AnswerOutcome::Wrong},
        {false, 9.0, AnswerOutcome::Wrong},
    };
    for (const Case& c : cases)
        EXPECT_EQ(outcome_of(c.right, c.seconds, 2.0), c.outcome) << c.seconds;
}

TEST(CoachFact, TextsAndAnswers) {
    const Fact mul{Operation::Mul, "7", "8"}, div{Operation::Div, "56", "-7"};
    EXPECT_EQ(fact_question(mul), "7 x 8 = ?? ");
    EXPECT_EQ(fact_text(div), "56 \u00f7 -7");
    EXPECT_EQ(fact_answer(mul), "56");
    EXPECT_EQ(fact_answer(div), "-8");
    EXPECT_EQ(fact_answer({Operation::Div, "57", "7"}), std::nullopt);
    EXPECT_EQ(fact_answer({Operation::Div, "5", "0"}), std::nullopt);
    EXPECT_EQ(fact_answer({Operation::Sub, "3", "x"}), std::nullopt);
    EXPECT_EQ(operation_of_sign("\u00f7"), Operation::Div);
    EXPECT_EQ(operation_of_sign("x"), Operation::Mul);
    EXPECT_EQ(operation_of_sign("*"), std::nullopt);
}

}  // namespace
}  // namespace numbrook::testing
