// The player profile and its file data/user_data.txt.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "numbrook/seams/files.hpp"
#include "numbrook/text/numbers.hpp"
#include "numbrook/text/result.hpp"

namespace numbrook {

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
    // The country name as stored.
    const std::string& show_country() const { return country; }
};

// The colours of a new profile's name: white on black.
inline constexpr std::string_view default_fg = "255;255;255";
inline constexpr std::string_view default_bg = "0;0;0";
// True for "{R};{G};{B}": three runs of 1 to 3 ASCII digits, each 0..255, joined by ";".
bool is_colour_triplet(std::string_view text);

// Path of the profile file, relative to the program's folder.
inline constexpr const char* profile_path = "data/user_data.txt";
// The profile file holds five short lines and whatever was kept after them.
inline constexpr std::size_t max_profile_file = 1 << 20;

// What a profile file holds: the new-profile marker, a damaged profile (fewer than five
// lines, or a second line that is not a whole number), or a player.
enum class ProfileState { New, Damaged, Ok };
struct ProfileRead {
    ProfileState state = ProfileState::New;
    std::optional<Player> player;  // set when Ok
};
// Reads the content of a profile file. Lines end at LF, CR LF or CR. Colour lines that are
// not "{R};{G};{B}" are read as the defaults.
ProfileRead parse_profile(std::string_view content);
// A text as a line of the profile holds it: carriage returns and line feeds removed, so that
// whatever is written reads back the same.
std::string profile_line(std::string_view text);
// True when the text holds a carriage return or a line feed (no name may hold one).
bool has_line_break(std::string_view text);
// The five lines of a new profile: the name, EXP 0, the country and the default colours.
std::string new_profile_text(const std::string& name, const std::string& country);

// Rewrites the first five lines of data/user_data.txt atomically, keeping the rest byte for
// byte (each kept line with its own line break). A missing file gets the five lines.
// Fails when the file exists but cannot be read, or the write fails.
Status write_data(const Player& player, Files& files);

}  // namespace numbrook
