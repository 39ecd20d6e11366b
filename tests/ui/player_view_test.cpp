// The player's name, level label, progress bar and full level line.
#include "numbrook/ui/player_view.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/transcript.hpp"

namespace numbrook {
namespace {

using testing::fg256;

Settings settings_with(bool no_color) {
    Settings s = default_settings("/tmp");
    s.set(SettingKey::NoColor, no_color);
    return s;
}

Player player_with(const Whole& exp) {
    return Player("P", exp, "C", "255;255;255", "0;0;0");
}

TEST(LevelCurve, LevelTextInItsBandColour) {
    Settings s = settings_with(false);
    Palette p = change_col(s);
    EXPECT_EQ(level_label(player_with(679), s, p), "Lv " + fg256("46", "9"));
    EXPECT_EQ(level_label(player_with(680), s, p), "Lv " + fg256("51", "10"));
    EXPECT_EQ(level_label(player_with(1565625), s, p), "Lv " + fg256("226", "500"));
    EXPECT_EQ(level_label(player_with(156281250), s, p), "Lv " + fg256("226", "MAX (5000)"));
}

// ---------------------------------------------------------------- progress bar

std::string bar_text(int equals, int heads, int dashes) {
    return "[" + std::string(equals, '=') + std::string(heads, '%') + std::string(dashes, '-') +
           "]";
}

TEST(ProgressBar, CellsFollowTheRemainderOfTheStep) {
    Settings s = settings_with(true);
    Palette p = change_col(s);
    struct BarCase {
        long exp;
        long cells;
        std::string bar;
    };
    const std::vector<BarCase> cases = {
        {0, 20, bar_text(0, 0, 20)},
        {5, 20, bar_text(9, 1, 10)},   // remainder 5 of step 10
        {11, 20, bar_text(0, 1, 19)},  // remainder 1 of step 20
        {9, 20, bar_text(17, 1, 2)},   // remainder 9 of step 10
        {29, 20, bar_text(18, 1, 1)},  // remainder 19 of step 20
        {-7, 20, bar_text(0, 0, 20)},  // negative EXP: nothing filled
        {5, 0, "[]"},
        {5, -3, "[]"},
        {156381250, 20, bar_text(20, 0, 0)},  // beyond the cap: all filled
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("exp " + std::to_string(c.exp) + ", " + std::to_string(c.cells) + " cells");
        EXPECT_EQ(level_bar(player_with(c.exp), c.cells, s, p), c.bar);
    }
}

TEST(ProgressBar, EachCellCarriesItsOwnColour) {
    Settings s = settings_with(false);
    Palette p = change_col(s);
    // remainder 5 of 10 on 4 cells: "=", "%", "-", "-"
    EXPECT_EQ(level_bar(player_with(5), 4, s, p),
              "[" + fg256("46", "=") + fg256("46", "%") + fg256("8", "-") + fg256("8", "-") + "]");
    EXPECT_EQ(level_bar(player_with(680 + 70), 2, s, p),
              "[" + fg256("51", "%") + fg256("8", "-") + "]");
}

TEST(ShowExp, FullLineIsLabelBarAndFraction) {
    Settings s = settings_with(true);
    Palette p = change_col(s);
    EXPECT_EQ(show_exp(player_with(0), s, p), "Lv 0 [--------------------] ( 0 / 10 )");
    EXPECT_EQ(show_exp(player_with(29), s, p), "Lv 1 [==================%-] ( 19 / 20 )");
    EXPECT_EQ(show_exp(player_with(-7), s, p), "Lv 0 [--------------------] ( -7 / 10 )");
}

TEST(ShowName, NameInItsColoursOrBare) {
    Player p("Ann", 0, "Japan", "1;2;3", "40;50;60");
    EXPECT_EQ(show_name(p, settings_with(false)), "\x1b[38;2;1;2;3m\x1b[48;2;40;50;60mAnn\x1b[0m");
    EXPECT_EQ(show_name(p, settings_with(true)), "Ann");
    Player bad("Ann", 0, "Japan", "red", "1;2");
    EXPECT_EQ(show_name(bad, settings_with(false)),
              "\x1b[38;2;255;255;255m\x1b[48;2;0;0;0mAnn\x1b[0m");
    EXPECT_EQ(p.show_country(), "Japan");
}

}  // namespace
}  // namespace numbrook
