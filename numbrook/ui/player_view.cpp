/*
 * Builds the text for a player's name, level and progress, with the level functions working out
 * the Level afresh from p.exp through level_of, so none of them depends on another having run
 * first.
 */
#include "numbrook/ui/player_view.hpp"

#include "numbrook/game/levels.hpp"
#include "numbrook/text/terminal_text.hpp"

namespace numbrook {

std::string show_name(const Player& p, const Settings& s) {
    // Checks one colour at a time, so a bad foreground falls back without losing a good
    // background.
    auto checked = [](const std::string& c, std::string_view fallback) {
        return "rgb " + std::string(is_colour_triplet(c) ? std::string_view(c) : fallback);
    };
    return col(s, one_line(p.name), checked(p.col_fg, default_fg), checked(p.col_bg, default_bg));
}

std::string level_label(const Player& p, const Settings& s, const Palette& pal) {
    const Level l = level_of(p.exp);
    return "Lv " + col(s, level_text(l), band_colour(level_band(l), pal));
}

std::string level_bar(const Player& p, long cells, const Settings& s, const Palette& pal) {
    const Level l = level_of(p.exp);
    const std::string& colour = band_colour(level_band(l), pal);
    const double f = bar_fill(l, cells);
    std::string bar = "[";
    for (long i = 0; i < cells; ++i) {
        const double di = static_cast<double>(i);
        // The cell where the fill ends is drawn as a percent sign: with f = 2.5 and 5 cells the
        // bar reads ==%--, and with f at 0 or below it is all dashes.
        if (di >= f)
            bar += col(s, "-", pal.col_grey);
        else if (di >= f - 1)
            bar += col(s, "%", colour);
        else
            bar += col(s, "=", colour);
    }
    bar += "]";
    return bar;
}

std::string exp_fraction(const Player& p) {
    const Level l = level_of(p.exp);
    return "( " + whole_text(l.remainder) + " / " + whole_text(l.step) + " )";
}

std::string show_exp(const Player& p, const Settings& s, const Palette& pal) {
    return level_label(p, s, pal) + " " + level_bar(p, 20, s, pal) + " " + exp_fraction(p);
}

}  // namespace numbrook
