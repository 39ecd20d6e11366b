// The player profile, its file and the level curve.
#pragma once

#include <string>
#include <string_view>

#include "numbrook/platform/seams.hpp"
#include "numbrook/present/numbers.hpp"
#include "numbrook/present/settings.hpp"

namespace numbrook {

// Where an EXP total stands on the level curve.
struct Level {
    Whole level;      // 0..5000
    bool capped;      // level 5000, shown as "MAX (5000)"
    Whole remainder;  // EXP gathered inside the level ("exp_left")
    Whole step;       // EXP the current level step costs
};
// The level curve walked from exp: steps 10, 20, 40, 55, then each group of four 50 more,
// up to the cap 5000. A negative exp is level 0 with its own value as remainder.
Level level_of(const Whole& exp);
// Palette colour of a level's band (the top band, col_yellow, at the cap).
const std::string& level_colour(const Level& l, const Palette& p);
// The level's decimal text, or "MAX (5000)" at the cap.
std::string level_text(const Level& l);
// True for "{R};{G};{B}": three runs of 1 to 3 ASCII digits, each 0..255, joined by ";".
bool is_colour_triplet(std::string_view text);

class Player {
  public:
    std::string name;
    Whole exp;
    std::string country;
    std::string col_fg;  // "{R};{G};{B}"
    std::string col_bg;

    Player(std::string name_, Whole exp_, std::string country_, std::string col_fg_,
           std::string col_bg_);

    // exp becomes exp + xp.
    void gain_exp(const Whole& xp) { exp += xp; }
    // The name in its colours ("rgb {col_fg}" on "rgb {col_bg}"); a colour that is not
    // "{R};{G};{B}" is drawn as the default white on black. Bare with NoColor.
    std::string show_name(const Settings& s) const;
    // The country name as stored.
    const std::string& show_country() const { return country; }
    // "exp_left", "exp_total", "exp_lt", "lvl", "lvl_col", "bar {N}" or the full line.
    // Whole results come as decimal text; "lvl" at the cap is "MAX (5000)". For "bar {N}"
    // a missing or non-whole N gives the full line, N <= 0 gives "[]", N above 1000 draws
    // 1000 cells.
    std::string show_exp(std::string_view arg, const Settings& s, const Palette& p) const;
};

// Path of the profile file, relative to the program's folder.
inline constexpr const char* profile_path = "data/user_data.txt";

// Reads data/user_data.txt; runs the first-run wizard for a new or damaged profile.
// Colour lines that are not "{R};{G};{B}" are read as the defaults. A profile that cannot
// be created, read or written gives one "[Error] ..." line and lives in memory only;
// an existing file that cannot be read is never overwritten.
Player load_profile(Console& console, Files& files, const Settings& s, const Palette& p);
// Rewrites the first five lines of data/user_data.txt atomically, keeping the rest byte for
// byte (each kept line with its own line break). A missing file gets the five lines.
// False (with err) when the file exists but cannot be read, or the write fails.
bool write_data(const Player& player, Files& files, std::string* err);

}  // namespace numbrook
