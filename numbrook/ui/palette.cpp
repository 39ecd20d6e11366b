/*
 * Picks the colour texts for the settings and turns them into terminal escape sequences around a
 * text. col does it in one go, while ink yields the same opening and closing parts for repeated
 * use. Both check colourless first, so plain output holds no escape bytes from here.
 */
#include "numbrook/ui/palette.hpp"

#include "numbrook/game/game_config.hpp"

namespace numbrook {

namespace {

// Appends the escape sequence of one ColorSpec ("rgb R;G;B" or "256 N"), or nothing: the
// colour text cut at single spaces, the first piece choosing the form and the second piece
// inserted verbatim.
void append_sequence(std::string& out, std::string_view colour, std::string_view rgb_lead,
                     std::string_view index_lead) {
    const std::size_t sp = colour.find(' ');
    // A colour text without a space, the empty one included, adds nothing, which is how a missing
    // foreground or background is left out.
    if (sp == std::string_view::npos) return;
    const std::string_view first = colour.substr(0, sp);
    std::string_view second = colour.substr(sp + 1);
    // When no second space follows, find gives npos and substr keeps the whole rest.
    second = second.substr(0, second.find(' '));
    if (first == "rgb")
        out += rgb_lead;
    else if (first == "256")
        out += index_lead;
    else
        return;
    out += second;
    out += 'm';
}

}  // namespace

Palette change_col(const Settings& s) {
    // The values fill Palette by position, so both lists must keep the order of its fields, from
    // col_red to col_black.
    if (s.equals_true(SettingKey::Color16))
        return Palette{"256 9",  "256 3", "256 11", "256 10", "256 2",  "256 14", "256 6",
                       "256 12", "256 5", "256 13", "256 8",  "256 15", "256 0"};
    return Palette{"256 196", "256 208", "256 226", "256 46", "256 28", "256 51", "256 33",
                   "256 21",  "256 129", "256 207", "256 8",  "256 15", "256 0"};
}

bool colourless(const Settings& s) {
    return s.no_color_env || s.truthy(SettingKey::NoColor);
}

std::string col(const Settings& s, std::string_view text, std::string_view fg,
                std::string_view bg) {
    if (colourless(s)) return std::string(text);
    std::string out;
    out.reserve(text.size() + 32);
    // 38 sets the foreground and 48 the background; "256 196" as fg opens with "\x1b[38;5;196m".
    append_sequence(out, fg, "\x1b[38;2;", "\x1b[38;5;");
    append_sequence(out, bg, "\x1b[48;2;", "\x1b[48;5;");
    out += text;
    // The reset ends every attribute, so a coloured piece placed inside another coloured text also
    // ends the outer colour.
    out += "\x1b[0m";
    return out;
}

Ink ink(const Settings& s, std::string_view fg, std::string_view bg) {
    Ink i;
    if (colourless(s)) return i;
    // Must build the same sequences as col, or append_ink would no longer match it.
    append_sequence(i.open, fg, "\x1b[38;2;", "\x1b[38;5;");
    append_sequence(i.open, bg, "\x1b[48;2;", "\x1b[48;5;");
    i.close = "\x1b[0m";
    return i;
}

std::string exit_symbol(const Settings& s, const Palette& p) {
    return col(s, "(x,-)", p.col_white, p.col_red);
}

std::string operation_mark(const std::string& flag, const Settings& s, const Palette& p) {
    return flag_on(flag) ? col(s, "/", p.col_lime) : col(s, "x", p.col_red);
}

// Returns a reference into p, so the palette must outlive its use. Yellow shares the final return
// with any value outside the listed bands.
const std::string& band_colour(LevelBand band, const Palette& p) {
    switch (band) {
        case LevelBand::Lime:
            return p.col_lime;
        case LevelBand::Skyblue:
            return p.col_skyblue;
        case LevelBand::Midblue:
            return p.col_midblue;
        case LevelBand::Purple:
            return p.col_purple;
        case LevelBand::Pink:
            return p.col_pink;
        case LevelBand::Red:
            return p.col_red;
        case LevelBand::Orange:
            return p.col_orange;
        case LevelBand::Yellow:
            break;
    }
    return p.col_yellow;
}

}  // namespace numbrook
