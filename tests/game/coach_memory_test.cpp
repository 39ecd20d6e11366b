// The coach's memory model: FSRS-6 with its default parameters, checked against the reference
// implementation's published test values, and the grades it reads from an answer's time.
#include "numbrook/game/coach_memory.hpp"

#include <gtest/gtest.h>

namespace numbrook::testing {
namespace {

constexpr double day_seconds = 86400;
constexpr std::int64_t first_day = 20000;

MemoryState after(const std::vector<std::pair<Grade, std::int64_t>>& answers) {
    MemoryState m;
    for (const auto& [grade, day] : answers)
        m = remember(m, grade, static_cast<double>(day) * day_seconds, day);
    return m;
}

TEST(CoachMemory, FsrsSixAgainstItsReferenceValues) {
    // Two answers: the first on day 0, the second 1 or 2 days later, of the same grade.
    struct Case {
        Grade grade;
        std::int64_t days;
        double stability, difficulty;
    };
    const Case cases[] = {
        {Grade::Again, 1, 0.10088589, 8.806304},  {Grade::Hard, 1, 3.2494123, 6.7404594},
        {Grade::Good, 1, 7.3153, 2.1112142},      {Grade::Easy, 1, 18.014914, 1.0},
        {Grade::Again, 2, 0.112798266, 8.806304}, {Grade::Hard, 2, 4.4694576, 6.7404594},
    };
    for (const Case& c : cases) {
        const MemoryState m = after({{c.grade, first_day}, {c.grade, first_day + c.days}});
        EXPECT_NEAR(m.stability, c.stability, 1e-4 * c.stability) << static_cast<int>(c.grade);
        EXPECT_NEAR(m.difficulty, c.difficulty, 1e-4) << static_cast<int>(c.grade);
    }
    // One answer at stability 5 and a given retrievability, by difficulty.
    struct Review {
        double difficulty, retrievability;
        Grade grade;
        double stability;
    };
    const Review reviews[] = {
        {1, 0.9, Grade::Again, 1.0525396},
        {2, 0.8, Grade::Hard, 28.226582},
        {3, 0.7, Grade::Good, 58.656002},
        {4, 0.6, Grade::Easy, 127.226685},
    };
    for (const Review& r : reviews) {
        MemoryState m{5, r.difficulty, 0, 0};
        const double at = interval_days(5, r.retrievability) * day_seconds;
        EXPECT_NEAR(fluent_chance(m, at), r.retrievability, 1e-9);
        m = remember(m, r.grade, at, 30);
        EXPECT_NEAR(m.stability, r.stability, 1e-4 * r.stability) << r.difficulty;
    }
}

TEST(CoachMemory, TheGradeOfAnAnswer) {
    struct Case {
        bool right;
        double seconds;
        std::optional<double> thinking;
        Grade grade;
    };
    const Case cases[] = {
        {false, 1.0, std::nullopt, Grade::Again},
        {true, 6.5, std::nullopt, Grade::Again},  // more than twice the bar: worked out
        {true, 6.0, std::nullopt, Grade::Hard},   // just over the bar: a weaker success
        {true, 3.01, std::nullopt, Grade::Hard},
        {true, 3.0, std::nullopt, Grade::Good},
        {true, 2.0, 1.5, Grade::Good},
        {true, 2.0, 1.0, Grade::Easy},  // the first key within a third of the bar
        {true, 1.5, std::nullopt, Grade::Easy},
    };
    for (const Case& c : cases)
        EXPECT_EQ(grade_of(c.right, c.seconds, c.thinking, 3.0), c.grade) << c.seconds;
}

TEST(CoachMemory, ASecondAnswerTheSameDayBarelyMovesTheStability) {
    const MemoryState first = after({{Grade::Good, first_day}});
    const MemoryState again = remember(first, Grade::Good, first.last_at + 600, first_day);
    EXPECT_GE(again.stability, first.stability);
    EXPECT_LT(again.stability, first.stability * 1.1);
    const MemoryState missed = remember(first, Grade::Again, first.last_at + 600, first_day);
    EXPECT_LT(missed.stability, first.stability);
    // The next day it counts in full.
    const MemoryState next =
        remember(first, Grade::Good, first.last_at + day_seconds, first_day + 1);
    EXPECT_GT(next.stability, 2 * first.stability);
}

TEST(CoachMemory, ChanceAndDueMoment) {
    const MemoryState never;
    EXPECT_EQ(fluent_chance(never, 1e9), 0);
    const MemoryState m{4, 5, 1000, 0};
    EXPECT_EQ(fluent_chance(m, 1000), 1);
    EXPECT_NEAR(fluent_chance(m, 1000 + 4 * day_seconds), 0.9, 1e-9);
    EXPECT_NEAR(due_at(m, 0.9), 1000 + 4 * day_seconds, 1e-6);
    EXPECT_LT(due_at(m, 0.95), due_at(m, 0.9));
}

TEST(CoachMemory, AnAnswerRecordsTheAsksAndTheDaysMisses) {
    FactMemory f{{Operation::Mul, "7", "8"}, {}, {}, 0};
    const auto answer = [&](bool right, double seconds, std::int64_t day) {
        record_answer(
            f, {right, seconds, std::nullopt, static_cast<double>(day) * day_seconds, day, 3.0});
    };
    answer(false, 2, first_day);
    answer(false, 2, first_day);
    EXPECT_EQ(f.misses_today, 2);
    answer(true, 4, first_day);
    EXPECT_EQ(f.misses_today, 2);
    EXPECT_EQ(f.recent.count, 3u);
    EXPECT_EQ(f.recent.asks[0], (Ask{true, 4}));
    answer(true, 2, first_day + 1);  // a new day
    EXPECT_EQ(f.misses_today, 0);
    EXPECT_EQ(f.memory.last_day, first_day + 1);
    EXPECT_EQ(f.recent.asks[0], (Ask{true, 2}));
}

}  // namespace
}  // namespace numbrook::testing
