// The player's name, level and progress as the screens show them.
#pragma once

#include <string>

#include "numbrook/records/profile.hpp"
#include "numbrook/records/settings.hpp"
#include "numbrook/ui/palette.hpp"

namespace numbrook {

// Refusal of a typed name holding a carriage return or a line feed (the profile keeps the
// name on one line).
inline constexpr const char* name_break_error = "[Error] A name cannot hold a line break";

// The name in its colours ("rgb {col_fg}" on "rgb {col_bg}"); a colour that is not
// "{R};{G};{B}" is drawn as the default white on black. Bare with NoColor.
std::string show_name(const Player& p, const Settings& s);
// "Lv " and the level in its band colour ("MAX (5000)" at the cap).
std::string level_label(const Player& p, const Settings& s, const Palette& pal);
// The progress bar of the given number of cells: "[", the cells, "]"; each cell carries its
// own colour. No cells for a count of 0 or less.
std::string level_bar(const Player& p, long cells, const Settings& s, const Palette& pal);
// "( {exp_left} / {step} )"
std::string exp_fraction(const Player& p);
// The full level line: the label, a 20-cell bar and the fraction, joined by single blanks.
std::string show_exp(const Player& p, const Settings& s, const Palette& pal);

}  // namespace numbrook
