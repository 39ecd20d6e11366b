// The sprint's rules: its questions by setup, the figures of a race's end, the share line, and
// the day's draws.
#include "numbrook/game/sprint.hpp"

#include <gtest/gtest.h>

#include <set>

#include "numbrook/game/sprint_daily.hpp"
#include "support/doubles.hpp"

namespace numbrook::testing {
namespace {

using Op = Operation;

// The numbers a question was drawn from: for - and ÷ the answer and the subtrahend or divisor.
struct Drawn {
    std::int64_t first, second;
};

Drawn drawn_numbers(const SprintQuestion& q) {
    const std::int64_t a = std::stoll(q.fact.a), b = std::stoll(q.fact.b);
    const std::int64_t answer = std::stoll(q.answer);
    switch (q.fact.op) {
        case Op::Add:
            EXPECT_EQ(answer, a + b);
            return {a, b};
        case Op::Sub:
            EXPECT_EQ(answer, a - b);
            return {b, answer};
        case Op::Mul:
            EXPECT_EQ(answer, a * b);
            return {a, b};
        case Op::Div:
            EXPECT_EQ(answer * b, a);
            return {b, answer};
    }
    return {0, 0};
}

TEST(Sprint, QuestionsStayWithinTheirRanges) {
    struct Case {
        const char* what;
        SprintSetup setup;
        Op op;
        std::int64_t first_lo, first_hi, second_lo, second_hi;
    };
    const SprintRange small{0, 3};
    const Case cases[] = {
        {"the usual +", {{Op::Add}, {}, 120}, Op::Add, 2, 100, 2, 100},
        {"the usual -: subtrahend and answer", {{Op::Sub}, {}, 120}, Op::Sub, 2, 100, 2, 100},
        {"the usual x: 2..12 first", {{Op::Mul}, {}, 120}, Op::Mul, 2, 12, 2, 100},
        {"the usual ÷: divisor 2..12", {{Op::Div}, {}, 120}, Op::Div, 2, 12, 2, 100},
        {"a range: both operands of x", {{Op::Mul}, small, 60}, Op::Mul, 0, 3, 0, 3},
        {"a range: subtrahend and answer", {{Op::Sub}, small, 60}, Op::Sub, 0, 3, 0, 3},
        {"a range from 0: divisors from 1", {{Op::Div}, small, 60}, Op::Div, 1, 3, 0, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SeededRandom random(7);
        std::set<std::int64_t> firsts, seconds;
        for (int i = 0; i < 3000; ++i) {
            const SprintQuestion q = draw_sprint_question(c.setup, random);
            ASSERT_EQ(q.fact.op, c.op);
            const Drawn d = drawn_numbers(q);
            firsts.insert(d.first);
            seconds.insert(d.second);
        }
        // Every number of each range is met, and none outside it.
        EXPECT_EQ(*firsts.begin(), c.first_lo);
        EXPECT_EQ(*firsts.rbegin(), c.first_hi);
        EXPECT_EQ(firsts.size(), static_cast<std::size_t>(c.first_hi - c.first_lo + 1));
        EXPECT_EQ(*seconds.begin(), c.second_lo);
        EXPECT_EQ(*seconds.rbegin(), c.second_hi);
        EXPECT_EQ(seconds.size(), static_cast<std::size_t>(c.second_hi - c.second_lo + 1));
    }
}

TEST(Sprint, EveryOperationOfTheSetupComesAndNoQuestionTwiceInARow) {
    SeededRandom random(3);
    const SprintSetup setup{{Op::Sub, Op::Div}, SprintRange{2, 3}, 30};
    std::set<Op> ops;
    std::optional<Fact> previous;
    for (int i = 0; i < 500; ++i) {
        const SprintQuestion q =
            draw_sprint_question(setup, random, previous ? &*previous : nullptr);
        ops.insert(q.fact.op);
        if (previous) {
            EXPECT_NE(q.fact, *previous) << i;
        }
        previous = q.fact;
    }
    EXPECT_EQ(ops, (std::set<Op>{Op::Sub, Op::Div}));
    // A setup of one question asks it again and again.
    const SprintSetup one{{Op::Add}, SprintRange{2, 2}, 30};
    const Fact two_and_two{Op::Add, "2", "2"};
    EXPECT_EQ(draw_sprint_question(one, random, &two_and_two).fact, two_and_two);
}

TEST(Sprint, SetupTextsAndTheShareLine) {
    SprintRace race;
    race.date = "2027-01-02";
    race.answers.resize(3);
    race.answers[0].right = race.answers[2].right = true;
    EXPECT_EQ(sprint_setup_text(race.setup), "+-x\u00f7, 120 s");
    EXPECT_EQ(sprint_share_line(race), "Numbrook daily 2027-01-02 (+-x\u00f7, 120 s): 2");
    race.setup = {{Op::Mul, Op::Div}, SprintRange{2, 20}, 60};
    EXPECT_EQ(sprint_setup_text(race.setup), "x\u00f7, 2..20, 60 s");
    EXPECT_EQ(sprint_daily_seed("2027-01-03", race.setup),
              "Numbrook daily 2027-01-03 (x\u00f7, 2..20, 60 s)");
}

SprintAnswer sprint_answer(std::size_t question, Fact f, std::string expected, bool right,
                           double seconds) {
    SprintAnswer a;
    a.question = question;
    a.fact = std::move(f);
    a.expected = std::move(expected);
    a.right = right;
    a.seconds = seconds;
    return a;
}

TEST(Sprint, FiguresOfARace) {
    const Fact add{Op::Add, "2", "3"}, sub{Op::Sub, "9", "4"}, mul{Op::Mul, "3", "4"},
        mul2{Op::Mul, "6", "7"}, div{Op::Div, "8", "2"};
    SprintRace race;
    race.raced = 30;
    race.answers = {
        sprint_answer(0, add, "5", true, 1.5),
        sprint_answer(1, sub, "5", false, 2.0),  // two misses, then right: 5.5 s in all
        sprint_answer(1, sub, "5", false, 1.0),
        sprint_answer(1, sub, "5", true, 2.5),
        sprint_answer(2, mul, "12", true, 1.0),
        sprint_answer(3, mul2, "42", true, 3.0),
        sprint_answer(4, div, "4", true, 1.5),  // as slow as the first: listed after it
        sprint_answer(5, add, "5", true, 0.5),
        sprint_answer(6, mul, "12", false, 4.0),  // missed as the time ran out: not answered
    };
    const SprintFigures f = sprint_figures(race);
    EXPECT_EQ(f.score, 6);
    EXPECT_EQ(f.misses, 3);
    EXPECT_DOUBLE_EQ(f.per_minute, 12.0);
    const std::vector<std::pair<Op, double>> medians = {
        {Op::Add, 0.5}, {Op::Sub, 5.5}, {Op::Mul, 1.0}, {Op::Div, 1.5}};
    EXPECT_EQ(f.medians, medians);
    ASSERT_EQ(f.slowest.size(), sprint_listed_slowest);
    const std::vector<std::pair<std::string, double>> slowest = {
        {"9 - 4", 5.5}, {"6 x 7", 3.0}, {"2 + 3", 1.5}, {"8 \u00f7 2", 1.5}, {"3 x 4", 1.0}};
    for (std::size_t i = 0; i < slowest.size(); ++i) {
        EXPECT_EQ(fact_text(f.slowest[i].fact), slowest[i].first) << i;
        EXPECT_DOUBLE_EQ(f.slowest[i].seconds, slowest[i].second) << i;
    }
    EXPECT_EQ(f.slowest[0].misses, 2);
    EXPECT_EQ(f.slowest[0].answer, "5");
    // Nothing raced: nothing a minute.
    EXPECT_EQ(sprint_figures(SprintRace{}).per_minute, 0.0);
    EXPECT_TRUE(sprint_figures(SprintRace{}).medians.empty());
}

// The first draws of a seed: pinned, so that every build on every system asks every player
// the same questions on the same day.
TEST(SprintDaily, TheSameSeedDrawsTheSameOnEverySystem) {
    DailyDraws draws("Numbrook daily 2027-01-02 (+-x\u00f7, 120 s)");
    std::vector<std::int64_t> got;
    for (int i = 0; i < 4; ++i) got.push_back(get_i64(draws.between(2, 100)));
    for (int i = 0; i < 4; ++i) got.push_back(static_cast<std::int64_t>(draws.index(4)));
    got.push_back(get_i64(draws.between(-5, -5)));
    const std::vector<std::int64_t> pinned = {65, 93, 46, 53, 1, 1, 2, 3, -5};
    EXPECT_EQ(got, pinned);

    const auto questions = [](const std::string& seed) {
        DailyDraws d(seed);
        std::vector<std::string> texts;
        std::optional<Fact> previous;
        for (int i = 0; i < 20; ++i) {
            const SprintQuestion q =
                draw_sprint_question(SprintSetup{}, d, previous ? &*previous : nullptr);
            texts.push_back(fact_text(q.fact));
            previous = q.fact;
        }
        return texts;
    };
    const SprintSetup usual;
    EXPECT_EQ(questions(sprint_daily_seed("2027-01-02", usual)),
              questions(sprint_daily_seed("2027-01-02", usual)));
    EXPECT_NE(questions(sprint_daily_seed("2027-01-02", usual)),
              questions(sprint_daily_seed("2027-01-03", usual)));
    SprintSetup shorter;
    shorter.seconds = 60;
    EXPECT_NE(questions(sprint_daily_seed("2027-01-02", usual)),
              questions(sprint_daily_seed("2027-01-02", shorter)));
}

TEST(SprintDaily, DrawsAreUniformEnough) {
    DailyDraws draws("seed");
    std::array<int, 6> counts{};
    for (int i = 0; i < 60000; ++i) ++counts[draws.index(6)];
    for (int n : counts) EXPECT_NEAR(n, 10000, 400);
    // The whole 64 bits, and a range beyond 32 bits.
    const Whole big = draws.between(Whole("-9223372036854775808"), Whole("9223372036854775807"));
    EXPECT_TRUE(big >= Whole("-9223372036854775808"));
    const Whole wide = draws.between(0, Whole("10000000000"));
    EXPECT_TRUE(wide >= 0 && wide <= Whole("10000000000"));
}

}  // namespace
}  // namespace numbrook::testing
