// The palette and the colour wrapping of texts.
#include "numbrook/ui/palette.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace numbrook {
namespace {

TEST(Palette, SixteenColourModeOnlyWhenEqualToTrue) {
    struct Case {
        const char* label;
        SettingValue v;
        bool sixteen;
    };
    const std::vector<Case> cases = {
        {"true", true, true},
        {"1", Whole(1), true},
        {"1.0", 1.0, true},
        {"false", false, false},
        {"text true", std::string("true"), false},
        {"text 1", std::string("1"), false},
        {"2", Whole(2), false},
        {"0", Whole(0), false},
    };
    const Palette normal{"256 196", "256 208", "256 226", "256 46", "256 28", "256 51", "256 33",
                         "256 21",  "256 129", "256 207", "256 8",  "256 15", "256 0"};
    const Palette sixteen{"256 9",  "256 3", "256 11", "256 10", "256 2",  "256 14", "256 6",
                          "256 12", "256 5", "256 13", "256 8",  "256 15", "256 0"};
    auto same = [](const Palette& a, const Palette& b) {
        return std::vector<std::string>{a.col_red,    a.col_orange,  a.col_yellow,  a.col_lime,
                                        a.col_green,  a.col_skyblue, a.col_midblue, a.col_blue,
                                        a.col_purple, a.col_pink,    a.col_grey,    a.col_white,
                                        a.col_black} ==
               std::vector<std::string>{b.col_red,    b.col_orange,  b.col_yellow,  b.col_lime,
                                        b.col_green,  b.col_skyblue, b.col_midblue, b.col_blue,
                                        b.col_purple, b.col_pink,    b.col_grey,    b.col_white,
                                        b.col_black};
    };
    for (const auto& c : cases) {
        Settings s = default_settings("/q");
        s.value[7] = c.v;
        EXPECT_TRUE(same(change_col(s), c.sixteen ? sixteen : normal)) << c.label;
    }
}

TEST(Colour, WrapsTextAsTheSpecsSay) {
    struct Case {
        std::string fg, bg, out;
    };
    const std::vector<Case> cases = {
        {"256 46", "", "\x1b[38;5;46mabc\x1b[0m"},
        {"rgb 10;20;30", "256 196", "\x1b[38;2;10;20;30m\x1b[48;5;196mabc\x1b[0m"},
        {"", "rgb 1;2;3", "\x1b[48;2;1;2;3mabc\x1b[0m"},
        {"", "", "abc\x1b[0m"},
        {"256", "", "abc\x1b[0m"},
        {"RGB 1;2;3", "", "abc\x1b[0m"},
        {"256  46", "", "\x1b[38;5;mabc\x1b[0m"},
        {"256 ", "", "\x1b[38;5;mabc\x1b[0m"},
        {"256 4x 9", "", "\x1b[38;5;4xmabc\x1b[0m"},
        {" 256 46", "", "abc\x1b[0m"},
        {"hsl 1 2", "256", "abc\x1b[0m"},
    };
    Settings s = default_settings("/q");
    for (const auto& c : cases) EXPECT_EQ(col(s, "abc", c.fg, c.bg), c.out) << c.fg << "|" << c.bg;
}

TEST(Colour, NoColorReturnsTheTextBare) {
    Settings s = default_settings("/q");
    const Palette p = change_col(s);
    EXPECT_EQ(exit_symbol(s, p), "\x1b[38;5;15m\x1b[48;5;196m(x,-)\x1b[0m");
    for (SettingValue on : {SettingValue{true}, SettingValue{Whole(2)}, SettingValue{0.5},
                            SettingValue{std::string("false")}}) {
        s.value[8] = on;
        EXPECT_EQ(col(s, "abc", "256 46", "256 0"), "abc");
        EXPECT_EQ(exit_symbol(s, p), "(x,-)");
    }
    s.value[8] = std::string("");
    EXPECT_EQ(col(s, "abc"), "abc\x1b[0m");
    s.value[7] = true;
    EXPECT_EQ(exit_symbol(s, change_col(s)), "\x1b[38;5;15m\x1b[48;5;9m(x,-)\x1b[0m");
}

}  // namespace
}  // namespace numbrook
