// The palette and the colour wrapping of texts.
#pragma once

#include <string>
#include <string_view>

#include "numbrook/game/levels.hpp"
#include "numbrook/records/settings.hpp"

namespace numbrook {

// Thirteen named ColorSpec texts ("256 {N}" or "rgb {R};{G};{B}").
struct Palette {
    std::string col_red, col_orange, col_yellow, col_lime, col_green, col_skyblue, col_midblue,
        col_blue, col_purple, col_pink, col_grey, col_white, col_black;
};
// Normal palette, or the 16-colour one when 16Color is on when equal to true.
Palette change_col(const Settings& s);

// Whether texts are drawn without colour: the NoColor setting, or NO_COLOR in the environment.
bool colourless(const Settings& s);
// Text wrapped in colour sequences for ColorSpec texts fg and bg ("" = none), unless
// colourless.
std::string col(const Settings& s, std::string_view text, std::string_view fg = {},
                std::string_view bg = {});
// What col puts before and after a text, worked out once for texts drawn many times while
// the settings and the palette stay as they are.
struct Ink {
    std::string open;   // the colour sequences ("" when colourless)
    std::string close;  // the reset ("" when colourless)
};
Ink ink(const Settings& s, std::string_view fg, std::string_view bg = {});
// col(s, text, fg, bg) appended to out, for the ink of s, fg and bg.
inline void append_ink(std::string& out, const Ink& i, std::string_view text) {
    out += i.open;
    out += text;
    out += i.close;
}
// "(x,-)" in white on red.
std::string exit_symbol(const Settings& s, const Palette& p);
// The mark an operation flag shows: "/" in col_lime when the flag is "1", else "x" in col_red.
std::string operation_mark(const std::string& flag, const Settings& s, const Palette& p);
// The palette colour of a level band.
const std::string& band_colour(LevelBand band, const Palette& p);

}  // namespace numbrook
