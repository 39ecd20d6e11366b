// The coach's scheduler over small tables of facts at a fixed moment: what it asks, in which
// order, what comes back and when, and how a session ends.
#include "numbrook/game/coach_scheduler.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/doubles.hpp"

namespace numbrook::testing {
namespace {

constexpr std::int64_t today = 20000;
constexpr double now = today * 86400.0 + 9 * 3600;
constexpr Operation add = Operation::Add, sub = Operation::Sub, mul = Operation::Mul,
                    div = Operation::Div;

// A fact last answered `days_ago` days ago at this stability: due when days_ago > stability.
FactMemory met(Operation op, const char* a, const char* b, double days_ago, double stability) {
    FactMemory f{{op, a, b}, {}, {}, 0};
    f.memory.stability = stability;
    f.memory.difficulty = 5;
    f.memory.last_at = now - days_ago * 86400;
    f.memory.last_day = today - static_cast<std::int64_t>(days_ago + 0.5);
    f.recent.add({true, 2.0});
    return f;
}

// How a step is answered.
enum class Answer { Fast, Slow, Wrong };

FactAnswer answer_of(Answer a, std::size_t question) {
    const double at = now + 5.0 * static_cast<double>(question);
    switch (a) {
        case Answer::Fast:
            return {true, 1.5, std::nullopt, at, today, default_bar};
        case Answer::Slow:
            return {true, 4.5, std::nullopt, at, today, default_bar};
        case Answer::Wrong:
            return {false, 2.0, std::nullopt, at, today, default_bar};
    }
    return {};
}

// One step of a session: the question expected and how it is answered.
struct Step {
    const char* question;  // fact_text
    PickKind kind;
    Answer answer = Answer::Fast;
};

// Plays the steps against the scheduler and checks each pick; then what comes after them.
void play(CoachScheduler& s, const std::vector<Step>& steps, std::optional<SessionEnd> end,
          Random& random) {
    std::size_t n = 0;
    for (const Step& step : steps) {
        ++n;
        const Next next = s.next(now, random);
        ASSERT_TRUE(next.pick) << "question " << n;
        EXPECT_EQ(fact_text(s.fact(next.pick->fact).fact), step.question) << "question " << n;
        EXPECT_EQ(next.pick->kind, step.kind) << "question " << n << ": " << step.question;
        (void)s.answered(answer_of(step.answer, n));
    }
    if (!end) return;
    const Next after = s.next(now, random);
    EXPECT_FALSE(after.pick) << fact_text(s.fact(after.pick->fact).fact);
    EXPECT_EQ(after.end, *end);
}

struct Case {
    const char* name;
    std::vector<FactMemory> table;
    FactRange range;
    CoachPlan plan;
    std::vector<Step> steps;
    std::optional<SessionEnd> end;  // what follows the steps, when checked
};

CoachPlan spaced_by(std::size_t spacing, bool daily = false) {
    CoachPlan p;
    p.spacing = spacing;
    p.daily = daily;
    return p;
}

TEST(CoachScheduler, TableOfSessions) {
    // x on 2..3: four facts, of which the table has met three; and facts outside the range or
    // its operations, due long ago, that no session of it asks.
    const std::vector<FactMemory> small = {
        met(mul, "3", "2", 1, 5),    // not due: 1 day at stability 5
        met(mul, "2", "3", 3, 2),    // due
        met(mul, "3", "3", 10, 2),   // due, less likely fluent
        met(add, "3", "3", 30, 1),   // another operation
        met(mul, "20", "3", 30, 1),  // out of the range
        met(mul, "3", "4", 30, 1),   // out of the range too
    };
    const FactRange x23{{mul}, 2, 3};
    const Case cases[] = {
        {"due first, the least likely fluent first; then new facts; then early reviews; then "
         "the missed and the slow in the order asked; then the rest, asked longest ago first",
         small,
         x23,
         spaced_by(2),
         {{"3 x 3", PickKind::Due, Answer::Wrong},
          {"2 x 3", PickKind::Due, Answer::Slow},
          {"2 x 2", PickKind::New},
          {"3 x 2", PickKind::Review},
          {"3 x 3", PickKind::Again},
          {"2 x 3", PickKind::Again},
          {"2 x 2", PickKind::Again},
          {"3 x 2", PickKind::Again},
          {"3 x 3", PickKind::Again}},
         std::nullopt},
        {"today's practice: no early reviews, the missed again, then done",
         small,
         x23,
         spaced_by(2, true),
         {{"3 x 3", PickKind::Due, Answer::Wrong},
          {"2 x 3", PickKind::Due},
          {"2 x 2", PickKind::New, Answer::Slow},
          {"3 x 3", PickKind::Again, Answer::Wrong},
          {"2 x 2", PickKind::Again},
          {"3 x 3", PickKind::Again}},
         SessionEnd::DoneForToday},
        {"a fact missed three times in the day is set aside",
         {},
         {{mul}, 2, 2},
         spaced_by(1),
         {{"2 x 2", PickKind::New, Answer::Wrong},
          {"2 x 2", PickKind::Again, Answer::Wrong},
          {"2 x 2", PickKind::Again, Answer::Wrong}},
         SessionEnd::NothingLeft},
        {"fewer facts than the spacing needs: the session ends",
         {},
         {{mul}, 2, 3},
         spaced_by(5),
         // 2 x 3 and 3 x 2 are alike in size: their order is the seeded draws'.
         {{"2 x 2", PickKind::New},
          {"3 x 2", PickKind::New},
          {"2 x 3", PickKind::New},
          {"3 x 3", PickKind::New}},
         SessionEnd::TooFewFacts},
        {"new facts, the easiest first",
         {},
         {{add}, 1, 9},
         {},
         {{"1 + 1", PickKind::New}, {"", PickKind::New}, {"", PickKind::New}},
         std::nullopt},
        {"a range with no fact", small, {{mul}, 5, 4}, {}, {}, SessionEnd::NothingLeft},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SeededRandom random;
        CoachScheduler s(c.table, now, today, c.range, c.plan);
        std::vector<Step> steps = c.steps;
        if (std::string(c.name).starts_with("new facts")) {
            // Ties among the easiest are shuffled: only the first is sure.
            for (std::size_t n = 0; n < steps.size(); ++n) {
                const Next next = s.next(now, random);
                ASSERT_TRUE(next.pick);
                EXPECT_EQ(next.pick->kind, PickKind::New);
                const auto numbers = fact_numbers(s.fact(next.pick->fact).fact);
                ASSERT_TRUE(numbers);
                EXPECT_LE(numbers->first + numbers->second, n == 0 ? 2 : 3);
                (void)s.answered(answer_of(Answer::Fast, n + 1));
            }
            continue;
        }
        play(s, steps, c.end, random);
    }
}

TEST(CoachScheduler, AFactSetAsideWaitsForTheNextDay) {
    FactMemory missed = met(mul, "2", "2", 0.1, 0.2);
    missed.misses_today = 3;
    missed.memory.last_day = today;
    SeededRandom random;
    CoachScheduler same_day({missed}, now, today, {{mul}, 2, 2});
    EXPECT_EQ(same_day.next(now, random).end, SessionEnd::NothingLeft);
    CoachScheduler next_day({missed}, now + 86400, today + 1, {{mul}, 2, 2});
    EXPECT_EQ(next_day.next(now + 86400, random).pick, (Pick{0, PickKind::Due}));
    // The third miss of a session sets it aside, and says so.
    CoachScheduler s({met(mul, "2", "2", 3, 1)}, now, today, {{mul}, 2, 2}, spaced_by(1));
    for (int miss = 1; miss <= 3; ++miss) {
        ASSERT_TRUE(s.next(now, random).pick);
        EXPECT_EQ(s.answered(answer_of(Answer::Wrong, 1)), miss == 3) << miss;
    }
}

TEST(CoachScheduler, NewFactsWaitWhileTwelveFactsStandMissed) {
    SeededRandom random;
    CoachScheduler s({}, now, today, {{add}, 0, 9}, spaced_by(1));
    for (std::size_t n = 1; n <= 12; ++n) {
        const Next next = s.next(now, random);
        ASSERT_TRUE(next.pick);
        EXPECT_EQ(next.pick->kind, PickKind::New) << n;
        (void)s.answered(answer_of(Answer::Wrong, n));
    }
    // Twelve stand missed: the first of them again; answered right, new facts come again.
    Next next = s.next(now, random);
    ASSERT_TRUE(next.pick);
    EXPECT_EQ(next.pick->kind, PickKind::Again);
    EXPECT_EQ(next.pick->fact, 0u);
    (void)s.answered(answer_of(Answer::Fast, 13));
    next = s.next(now, random);
    ASSERT_TRUE(next.pick);
    EXPECT_EQ(next.pick->kind, PickKind::New);
}

TEST(CoachScheduler, TheRangeBoundsEveryFact) {
    struct Bounded {
        Fact fact;
        FactRange range;
        bool in;
    };
    const Bounded cases[] = {
        {{mul, "7", "8"}, {{mul}, 2, 9}, true},
        {{mul, "7", "10"}, {{mul}, 2, 9}, false},
        {{mul, "7", "8"}, {{add, div}, 2, 9}, false},
        {{sub, "15", "7"}, {{sub}, 2, 9}, true},   // 8 and 7
        {{sub, "15", "3"}, {{sub}, 2, 9}, false},  // 12 and 3
        {{sub, "3", "5"}, {{sub}, 0, 9}, false},   // a negative answer
        {{div, "56", "7"}, {{div}, 2, 9}, true},
        {{div, "57", "7"}, {{div}, 0, 100}, false},  // not exact
        {{div, "0", "0"}, {{div}, 0, 9}, false},
        {{add, "-3", "4"}, {{add}, -5, 5}, true},
        {{add, "x", "4"}, {{add}, -5, 5}, false},
    };
    for (const Bounded& c : cases) EXPECT_EQ(in_range(c.fact, c.range), c.in) << fact_text(c.fact);
    // Every new fact of the four operations over 0..4 lies in the range: no negative answer,
    // no division by zero.
    SeededRandom random;
    const FactRange r{{add, sub, mul, div}, 0, 4};
    CoachScheduler s({}, now, today, r, spaced_by(1));
    std::size_t asked = 0;
    for (Next next = s.next(now, random); next.pick; next = s.next(now, random)) {
        EXPECT_TRUE(in_range(s.fact(next.pick->fact).fact, r))
            << fact_text(s.fact(next.pick->fact).fact);
        (void)s.answered(answer_of(Answer::Fast, ++asked));
        if (asked == 200) break;
    }
    EXPECT_EQ(s.size(), 25u * 3 + 20);  // 0 ÷ 0 .. 4 ÷ 0 are no facts
}

TEST(CoachScheduler, DueCountsAndTheMinutesADay) {
    SeededRandom random;
    CoachScheduler s({met(mul, "2", "3", 3, 2), met(mul, "3", "2", 1, 5), met(add, "1", "1", 9, 1)},
                     now, today, {{mul}, 2, 3});
    EXPECT_EQ(s.due_at_start(), 1u);
    EXPECT_EQ(s.due_by(now), 1u);                // the addition is out of the range
    EXPECT_EQ(s.due_by(now + 5 * 86400.0), 2u);  // 3 x 2 falls due after 5 days
    // Each fact once per interval of its stability (2 and 5 days) at 30 s a question.
    EXPECT_NEAR(s.minutes_a_day(30), (1.0 / 2 + 1.0 / 5) * 30 / 60, 1e-6);
    // A new fact asked but not answered yet (the session ended) counts for neither.
    ASSERT_TRUE(s.next(now, random).pick);
    ASSERT_EQ(s.next(now, random).pick->kind, PickKind::New);
    EXPECT_EQ(s.size(), 4u);
    EXPECT_EQ(s.due_by(now + 5 * 86400.0), 2u);
    EXPECT_NEAR(s.minutes_a_day(30), (1.0 / 2 + 1.0 / 5) * 30 / 60, 1e-6);
}

}  // namespace
}  // namespace numbrook::testing
