// Facts, their boxes and due days.
#include "numbrook/game/coach_fact.hpp"

#include <gtest/gtest.h>

namespace numbrook::testing {
namespace {

TEST(CoachFact, RightInTimeMovesUpOneBoxAnythingElseBackToTheFirst) {
    struct Case {
        int box;
        bool right;
        double seconds;
        AnswerOutcome outcome;
        int box_after;
        std::int64_t days_to_due;
    };
    const Case cases[] = {
        {1, true, 1.0, AnswerOutcome::InTarget, 2, 1},
        {2, true, 2.0, AnswerOutcome::InTarget, 3, 3},  // exactly the target is within it
        {3, true, 0.1, AnswerOutcome::InTarget, 4, 7},
        {4, true, 0.1, AnswerOutcome::InTarget, 5, 21},
        {5, true, 0.1, AnswerOutcome::InTarget, 5, 21},  // the top box stays
        {5, true, 2.01, AnswerOutcome::Slow, 1, 0},
        {4, false, 0.5, AnswerOutcome::Wrong, 1, 0},
        {1, false, 9.0, AnswerOutcome::Wrong, 1, 0},
    };
    for (const Case& c : cases) {
        const AnswerOutcome o = outcome_of(c.right, c.seconds, 2.0);
        EXPECT_EQ(o, c.outcome) << c.box << " " << c.seconds;
        const int box = next_box(c.box, o);
        EXPECT_EQ(box, c.box_after) << c.box << " " << c.seconds;
        EXPECT_EQ(due_day(box, 1000), 1000 + c.days_to_due);
    }
}

TEST(CoachFact, TextsAnswersAndSizes) {
    const Fact mul{Operation::Mul, "7", "8"}, div{Operation::Div, "56", "-7"};
    EXPECT_EQ(fact_question(mul), "7 x 8 = ?? ");
    EXPECT_EQ(fact_text(div), "56 \u00f7 -7");
    EXPECT_EQ(fact_answer(mul), "56");
    EXPECT_EQ(fact_answer(div), "-8");
    EXPECT_EQ(fact_answer({Operation::Div, "57", "7"}), std::nullopt);
    EXPECT_EQ(fact_answer({Operation::Div, "5", "0"}), std::nullopt);
    EXPECT_EQ(fact_answer({Operation::Sub, "3", "x"}), std::nullopt);
    EXPECT_EQ(fact_digits(div), 2);
    EXPECT_EQ(fact_digits({Operation::Add, "-123", "4"}), 3);
    EXPECT_EQ(operation_of_sign("\u00f7"), Operation::Div);
    EXPECT_EQ(operation_of_sign("x"), Operation::Mul);
    EXPECT_EQ(operation_of_sign("*"), std::nullopt);
}

}  // namespace
}  // namespace numbrook::testing
