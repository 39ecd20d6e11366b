// The rules of the EXP award: the multipliers of the day, and the gain step by step.
#include "numbrook/game/exp_rules.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace numbrook {
namespace {

LocalTime on(int weekday, int day, int month, int year) {
    return LocalTime{weekday, day, month, year, 12, 0, 0, 0};
}

TEST(ExpRules, MultipliersOfTheDay) {
    using B = DayBoost;
    struct Case {
        std::string name;
        LocalTime day;
        std::vector<DayMultiplier> expected;
    };
    const Case cases[] = {
        {"a Thursday", on(4, 12, 12, 2024), {}},
        {"a Saturday", on(6, 14, 12, 2024), {{B::Weekend, 2}}},
        {"a Sunday", on(0, 15, 12, 2024), {{B::Weekend, 2}}},
        {"weekday 13 is a Saturday", on(13, 14, 12, 2024), {{B::Weekend, 2}}},
        {"weekday -1 is a Saturday", on(-1, 14, 12, 2024), {{B::Weekend, 2}}},
        {"1 January, a Saturday", on(6, 1, 1, 2022), {{B::Weekend, 2}, {B::NewYear, 3, 2022}}},
        {"1 January, a Wednesday", on(3, 1, 1, 2025), {{B::NewYear, 3, 2025}}},
        {"5 March 2024", on(2, 5, 3, 2024), {{B::Anniversary, 3, 1}}},
        {"5 March 2034, a Sunday", on(0, 5, 3, 2034), {{B::Weekend, 2}, {B::Anniversary, 3, 11}}},
        {"5 March 2023", on(0, 5, 3, 2023), {{B::Weekend, 2}, {B::Anniversary, 3, 0}}},
        {"25 December", on(3, 25, 12, 2024), {{B::Christmas, 3}}},
        {"24 December", on(2, 24, 12, 2024), {}},
        {"1 March", on(5, 1, 3, 2024), {}},
    };
    for (const Case& c : cases) EXPECT_EQ(day_multipliers(c.day), c.expected) << c.name;
}

TEST(ExpRules, GainStepByStep) {
    struct Case {
        std::string name;
        ConfigNumber rounds, lower, upper;  // as set up
        double wrong_share;
        bool perfect;
        LocalTime day;
        long base, deduction, bonus, total;  // bonus -1: none
    };
    const LocalTime thursday = on(4, 12, 12, 2024), sunday = on(0, 15, 12, 2024);
    const LocalTime christmas_sunday = on(0, 25, 12, 2022);
    const Case cases[] = {
        {"three wrong in ten", Whole(10), Whole(1), Whole(9), 30.0, false, thursday, 50, 15, -1,
         35},
        {"perfect", Whole(10), Whole(1), Whole(9), 0.0, true, thursday, 50, 0, 25, 75},
        {"perfect on a Sunday", Whole(10), Whole(1), Whole(9), 0.0, true, sunday, 50, 0, 25, 150},
        {"one wrong in two at Christmas on a Sunday", Whole(2), Whole(1), Whole(9), 50.0, false,
         christmas_sunday, 10, 5, -1, 30},
        {"the same number twice gains nothing", Whole(10), Whole(5), Whole(5), 0.0, true,
         christmas_sunday, 50, 0, 25, 0},
        {"a round count typed 010", std::string("010"), Whole(1), Whole(9), 0.0, false, thursday,
         50, 0, -1, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameRecord record;
        record.setup.noround = c.rounds;
        record.setup.ran_num1 = c.lower;
        record.setup.ran_num2 = c.upper;
        GameResults res;
        res.wrong_share = c.wrong_share;
        res.perfect = c.perfect;
        const ExpGain g = exp_gain(record, res, c.day);
        EXPECT_EQ(g.base, c.base);
        EXPECT_EQ(g.deduction, c.deduction);
        EXPECT_EQ(g.perfect_bonus.has_value(), c.bonus >= 0);
        if (g.perfect_bonus) {
            EXPECT_EQ(*g.perfect_bonus, c.bonus);
        }
        EXPECT_EQ(g.days, day_multipliers(c.day));
        EXPECT_EQ(g.same_number, c.total == 0);
        EXPECT_EQ(g.total, c.total);
    }
}

}  // namespace
}  // namespace numbrook
