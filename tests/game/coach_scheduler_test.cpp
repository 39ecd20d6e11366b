// The coach's scheduler over small tables of facts and a fixed day: what it asks, in which
// order, what comes back, and how the share of new facts follows the answers.
#include "numbrook/game/coach_scheduler.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/doubles.hpp"

namespace numbrook::testing {
namespace {

constexpr std::int64_t today = 1000;
constexpr Operation add = Operation::Add, mul = Operation::Mul;

FactState fact(Operation op, const char* a, const char* b, int box, std::int64_t due,
               AnswerOutcome last = AnswerOutcome::InTarget) {
    return {{op, a, b}, box, due, last};
}

// One step of a session: the question expected and how it is answered.
struct Step {
    const char* question;  // fact_text; "" for a new fact, whatever it is
    PickKind kind;
    AnswerOutcome answer = AnswerOutcome::InTarget;
};

// Plays the steps against the scheduler and checks each pick.
void play(CoachScheduler& s, const std::vector<Step>& steps, Random& random) {
    int n = 0;
    for (const Step& step : steps) {
        ++n;
        const std::optional<Pick> p = s.next(random);
        ASSERT_TRUE(p) << "question " << n;
        EXPECT_EQ(p->kind, step.kind)
            << "question " << n << ": " << fact_text(s.fact(p->fact).fact);
        if (*step.question != '\0') {
            EXPECT_EQ(fact_text(s.fact(p->fact).fact), step.question) << "question " << n;
        }
        s.answered(step.answer);
    }
}

struct Case {
    const char* name;
    std::vector<FactState> table;
    std::vector<Operation> new_ops;  // none: no new facts
    std::vector<Step> steps;
};

TEST(CoachScheduler, TableOfSessions) {
    const AnswerOutcome wrong = AnswerOutcome::Wrong, slow = AnswerOutcome::Slow;
    const Case cases[] = {
        {"due order: most overdue first, then the last missed, the last slow, the lowest box; "
         "facts not due after them",
         {fact(add, "2", "3", 2, today - 1), fact(add, "4", "4", 3, today - 3),
          fact(add, "6", "6", 1, today, slow), fact(add, "5", "5", 1, today, wrong),
          fact(add, "7", "7", 4, today), fact(add, "9", "9", 1, today + 1),
          fact(add, "8", "8", 2, today)},
         {},
         {{"4 + 4", PickKind::Due},
          {"2 + 3", PickKind::Due},
          {"5 + 5", PickKind::Due},
          {"6 + 6", PickKind::Due},
          {"8 + 8", PickKind::Due},
          {"7 + 7", PickKind::Due},
          {"9 + 9", PickKind::Review}}},
        {"interleaving: no two of one operation in a row while the other has facts",
         {fact(mul, "2", "2", 1, today - 9), fact(mul, "2", "3", 1, today - 8),
          fact(mul, "2", "4", 1, today - 7), fact(add, "1", "1", 1, today - 1),
          fact(add, "1", "2", 1, today)},
         {},
         {{"2 x 2", PickKind::Due},
          {"1 + 1", PickKind::Due},
          {"2 x 3", PickKind::Due},
          {"1 + 2", PickKind::Due},
          {"2 x 4", PickKind::Due}}},
        {"a missed fact comes back as the fourth question after it, and again when missed "
         "again; a slow one too",
         {fact(add, "1", "1", 3, today - 6), fact(add, "1", "2", 1, today - 5),
          fact(add, "1", "3", 1, today - 4), fact(add, "1", "4", 1, today - 3),
          fact(add, "1", "5", 1, today - 2), fact(add, "1", "6", 1, today - 1),
          fact(add, "1", "7", 1, today), fact(add, "1", "8", 1, today)},
         {},
         {{"1 + 1", PickKind::Due, wrong},
          {"1 + 2", PickKind::Due, slow},
          {"1 + 3", PickKind::Due},
          {"1 + 4", PickKind::Due},
          {"1 + 1", PickKind::Repeat, wrong},
          {"1 + 2", PickKind::Repeat},
          {"1 + 5", PickKind::Due},
          {"1 + 6", PickKind::Due},
          {"1 + 1", PickKind::Repeat},
          {"1 + 7", PickKind::Due}}},
        {"two misses in a row: the second comes back fifth, not both at once",
         {fact(add, "1", "1", 1, today - 9), fact(add, "1", "2", 1, today - 8),
          fact(add, "1", "3", 1, today - 7), fact(add, "1", "4", 1, today - 6),
          fact(add, "1", "5", 1, today - 5), fact(add, "1", "6", 1, today - 4),
          fact(add, "1", "7", 1, today - 3)},
         {},
         {{"1 + 1", PickKind::Due, wrong},
          {"1 + 2", PickKind::Due, wrong},
          {"1 + 3", PickKind::Due},
          {"1 + 4", PickKind::Due},
          {"1 + 1", PickKind::Repeat},
          {"1 + 2", PickKind::Repeat},
          {"1 + 5", PickKind::Due}}},
        {"a new player: new facts of the session's operations, interleaved",
         {},
         {add, mul},
         {{"", PickKind::New}, {"", PickKind::New}, {"", PickKind::New}, {"", PickKind::New}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SeededRandom random;
        CoachScheduler s(c.table, today, {c.new_ops, 2, 12});
        play(s, c.steps, random);
    }
}

TEST(CoachScheduler, NewFactsAlternateTheirOperationsAndAreNeverKnownOnes) {
    SeededRandom random;
    // Every addition of 2..3 is known; multiplications are not.
    std::vector<FactState> known;
    for (const char* a : {"2", "3"})
        for (const char* b : {"2", "3"}) known.push_back(fact(add, a, b, 5, today + 9));
    CoachScheduler s(known, today, {{add, mul}, 2, 3});
    std::optional<Operation> last;
    for (int n = 0; n < 8; ++n) {
        const std::optional<Pick> p = s.next(random);
        ASSERT_TRUE(p);
        const Fact& f = s.fact(p->fact).fact;
        if (p->kind == PickKind::New) {
            EXPECT_EQ(f.op, mul) << fact_text(f);
        }
        if (last) {
            EXPECT_NE(f.op, *last) << "question " << n + 1;
        }
        last = f.op;
        s.answered(AnswerOutcome::InTarget);
    }
}

TEST(CoachScheduler, TheBoxAndDueDayFollowEachAnswer) {
    SeededRandom random;
    CoachScheduler s({fact(add, "2", "2", 2, today), fact(add, "3", "3", 4, today - 1)}, today,
                     {{}, 2, 12});
    ASSERT_EQ(s.next(random), (Pick{1, PickKind::Due}));
    s.answered(AnswerOutcome::Slow);
    EXPECT_EQ(s.fact(1), fact(add, "3", "3", 1, today, AnswerOutcome::Slow));
    ASSERT_EQ(s.next(random), (Pick{0, PickKind::Due}));
    s.answered(AnswerOutcome::InTarget);
    EXPECT_EQ(s.fact(0), fact(add, "2", "2", 3, today + 3));
    EXPECT_EQ(s.due_by(today), 1u);
    EXPECT_EQ(s.due_by(today + 7), 2u);
    // The slow fact comes back before its place when nothing else is left; then nothing.
    EXPECT_EQ(s.next(random), (Pick{1, PickKind::Repeat}));
    s.answered(AnswerOutcome::InTarget);
    EXPECT_EQ(s.next(random), std::nullopt);
}

// The mix of new facts and reviews once no fact is due: the share of new facts moves up a
// tenth after an answer that leaves the session at 85 % right within target or more, down a
// tenth otherwise; new facts take over while the player keeps up, reviews while not.
TEST(CoachScheduler, TheShareOfNewFactsKeepsThePlayerNearTheAim) {
    struct Mix {
        const char* name;
        const char* answers;  // r: right within target, w: wrong
        double share_after;
        std::optional<PickKind> tail;  // what the last picks that are no repeats are
    };
    const Mix mixes[] = {
        {"all right within target", "rrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrr", 1.0, PickKind::New},
        {"every other one missed", "rwrwrwrwrwrwrwrwrwrwrwrwrwrwrwrwrwrwrwrw", 0.0,
         PickKind::Review},
        // 17 of 20 is the aim: the 20th answer still moves the share up...
        {"at the aim", "rrrrrrrrrrrrrrrrrwww", 1.0, std::nullopt},
        // ...16 of 19 and 16 of 20 are below it: down twice from the top.
        {"just below the aim", "rrrrrrrrrrrrrrrrwwww", 0.8, std::nullopt},
    };
    for (const Mix& c : mixes) {
        SCOPED_TRACE(c.name);
        std::vector<FactState> reviews;
        for (int i = 0; i < 200; ++i)
            reviews.push_back(fact(mul, "3", std::to_string(i).c_str(), 2, today + 1));
        CoachScheduler s(reviews, today, {{add}, 0, 1000});
        SeededRandom random;
        std::vector<PickKind> kinds;
        for (const char* a = c.answers; *a != '\0'; ++a) {
            const char answer = *a;
            const std::optional<Pick> p = s.next(random);
            ASSERT_TRUE(p);
            kinds.push_back(p->kind);
            s.answered(answer == 'r' ? AnswerOutcome::InTarget : AnswerOutcome::Wrong);
        }
        EXPECT_NEAR(s.new_share(), c.share_after, 1e-9);
        if (!c.tail) continue;
        int counted = 0;
        for (std::size_t n = kinds.size() - 10; n < kinds.size(); ++n) {
            if (kinds[n] == PickKind::Repeat) continue;
            ++counted;
            EXPECT_EQ(kinds[n], *c.tail) << n + 1;
        }
        EXPECT_GT(counted, 0);
    }
}

}  // namespace
}  // namespace numbrook::testing
