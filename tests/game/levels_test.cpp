// The level curve, its colour bands and the fraction of the current level.
#include "numbrook/game/levels.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "numbrook/ui/player_view.hpp"

namespace numbrook {
namespace {

// left and step are the two numbers of the fraction: the progress within the level and what the
// next level costs.
struct LevelCase {
    long exp;
    std::string level;
    long left, step;
};

// An exp of 29 is level 1 with 19 of 20, since reaching level 1 took 10. Below zero the level
// stays 0 and the remainder is the negative exp itself.
TEST(LevelCurve, TotalsAndStepsOfTheLevelTable) {
    const std::vector<LevelCase> cases = {
        {0, "0", 0, 10},
        {9, "0", 9, 10},
        {10, "1", 0, 20},
        {29, "1", 19, 20},
        {30, "2", 0, 40},
        {70, "3", 0, 55},
        {125, "4", 0, 60},
        {185, "5", 0, 70},
        {679, "9", 119, 120},
        {680, "10", 0, 140},
        {1000, "12", 25, 160},
        {4060, "25", 0, 320},
        {15930, "50", 0, 640},
        {35620, "75", 0, 955},
        {63125, "100", 0, 1260},
        {392180, "250", 0, 3140},
        {1565625, "500", 0, 6260},
        {156281249, "4999", 62504, 62505},
        {156281250, "MAX (5000)", 0, 62510},
        {156381250, "MAX (5000)", 100000, 62510},  // the walk stops at the cap
        {-7, "0", -7, 10},
        {-1000000, "0", -1000000, 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("exp " + std::to_string(c.exp));
        Level l = level_of(c.exp);
        EXPECT_EQ(level_text(l), c.level);
        EXPECT_EQ(l.remainder, c.left);
        EXPECT_EQ(l.step, c.step);
        EXPECT_EQ(l.capped, c.level == "MAX (5000)");
        EXPECT_EQ(exp_fraction(Player("P", c.exp, "C", "255;255;255", "0;0;0")),
                  "( " + std::to_string(c.left) + " / " + std::to_string(c.step) + " )");
    }
}

// The step rule walked one level at a time, as the curve is defined.
TEST(LevelCurve, MatchesTheStepWalkAroundEveryLevelBoundary) {
    // The steps run 10, 20, 40, 55, 60, 70, which makes the totals 10, 30, 70, 125, 185, as in the
    // table above.
    Whole total = 0, step = 10;
    for (long level = 0; level <= 5000; ++level) {
        // total is what reaching `level` costs, step what the next level costs.
        for (long delta : {-1L, 0L, 1L}) {
            Whole exp = total + delta;
            // Reached only for level 0 with delta -1.
            if (exp < 0) continue;
            Level l = level_of(exp);
            // One exp short of a boundary is still the level before; one past it stays in the new
            // level, as the smallest step is 10.
            long want_level = delta < 0 ? level - 1 : level;
            ASSERT_EQ(l.level, want_level) << "exp " << exp;
            ASSERT_EQ(l.capped, want_level == 5000) << "exp " << exp;
            // With delta -1 the remainder and step are those of the previous level, and step has
            // already moved on from it.
            if (delta >= 0) {
                ASSERT_EQ(l.remainder, delta) << "exp " << exp;
                ASSERT_EQ(l.step, step) << "exp " << exp;
            }
        }
        // The total takes this level's step before the step grows: at level 1 it goes from 10 to
        // 30, and only then does 20 become 40.
        total += step;
        step += step % 25;
    }
    Level huge = level_of(Whole("1000000000000000000000000000000"));
    EXPECT_TRUE(huge.capped);
    // Past the cap nothing more is taken off: the remainder is the exp less 156281250, the total
    // for level 5000, and the step stays the same.
    EXPECT_EQ(huge.remainder, Whole("1000000000000000000000000000000") - 156281250);
    EXPECT_EQ(huge.step, 62510);
}

// The values sit on both sides of each boundary: 679 is level 9 and lime, 680 is level 10 and
// skyblue. The cap has no colour of its own and keeps the yellow that starts at level 500.
TEST(LevelCurve, BandColours) {
    Settings s = default_settings("/tmp");
    Palette p = change_col(s);
    struct Band {
        long exp;
        // Points into the palette p, so p has to outlive the table.
        const std::string* colour;
    };
    // Reaching levels 9, 10, 24, 25, 49, 50, 74, 75, 99, 100, 249, 250, 499, 500 and the cap.
    const std::vector<Band> bands = {
        {0, &p.col_lime},         {600, &p.col_lime},         {679, &p.col_lime},
        {680, &p.col_skyblue},    {4059, &p.col_skyblue},     {4060, &p.col_midblue},
        {15929, &p.col_midblue},  {15930, &p.col_purple},     {35619, &p.col_purple},
        {35620, &p.col_pink},     {63124, &p.col_pink},       {63125, &p.col_red},
        {392179, &p.col_red},     {392180, &p.col_orange},    {1565624, &p.col_orange},
        {1565625, &p.col_yellow}, {156281249, &p.col_yellow}, {156281250, &p.col_yellow},
        {-5, &p.col_lime},
    };
    for (const auto& b : bands) {
        SCOPED_TRACE("exp " + std::to_string(b.exp));
        EXPECT_EQ(band_colour(level_band(level_of(b.exp)), p), *b.colour);
    }
}

}  // namespace
}  // namespace numbrook
