#include "numbrook/records/player.hpp"

#include <cmath>
#include <utility>
#include <vector>

#include "numbrook/country_selector.hpp"
#include "numbrook/game_state.hpp"
#include "numbrook/present/screen.hpp"

namespace numbrook {

namespace {

constexpr long level_cap = 5000;
constexpr long group_cap = level_cap / 4;
// Cells drawn at most by "bar {N}", so a silly N cannot ask for a huge text.
constexpr long bar_cell_cap = 1000;

constexpr std::string_view default_fg = "255;255;255";
constexpr std::string_view default_bg = "0;0;0";

// EXP needed to complete g groups of four levels: each group costs 125 + 200 * (its index).
Whole group_total(long g) {
    return Whole(125) * g + Whole(100) * g * (g - 1);
}

// One line of a text file: its text and the line break that ended it ("" for a last
// line without one).
struct RawLine {
    std::string_view text;
    std::string_view brk;
};

// Lines ended by LF, CR LF or CR.
std::vector<RawLine> split_raw_lines(std::string_view data) {
    std::vector<RawLine> out;
    std::size_t i = 0;
    while (i < data.size()) {
        std::size_t j = data.find_first_of("\r\n", i);
        if (j == std::string_view::npos) {
            out.push_back({data.substr(i), {}});
            break;
        }
        std::size_t len = (data[j] == '\r' && j + 1 < data.size() && data[j + 1] == '\n') ? 2 : 1;
        out.push_back({data.substr(i, j - i), data.substr(j, len)});
        i = j + len;
    }
    return out;
}

std::string five_lines(const std::string& name, const Whole& exp, const std::string& country,
                       std::string_view fg, std::string_view bg) {
    const std::string exp_text = whole_text(exp);
    std::string s;
    for (std::string_view l :
         {std::string_view(name), std::string_view(exp_text), std::string_view(country), fg, bg}) {
        s.append(l);
        s += '\n';
    }
    return s;
}

std::string checked_colour(const std::string& c, std::string_view fallback) {
    return is_colour_triplet(c) ? c : std::string(fallback);
}

// The whole first-run wizard; returns the name and the country chosen.
std::pair<std::string, std::string> first_run_wizard(Screen& screen, Files& files) {
    std::string name;
    for (bool confirmed = false; !confirmed;) {
        screen.line();
        screen.line(std::string("Hello There! | Numbrook V.") + VERSION);
        screen.line(RULE);
        screen.line("This is your first time open this game.");
        screen.line("First, What is your name?");
        screen.line(RULE);
        name = screen.command();
        for (;;) {
            std::string a =
                screen.ask("Are you sure you want this name? ( " + name + " ) ( Yes 1 | No 0 ) : ");
            if (a == "1" || a == "y") {
                confirmed = true;
                break;
            }
            if (a == "0" || a == "n") break;
            screen.line("[Error] Invalid Input");
        }
    }
    screen.line();
    screen.line("Okay, You choose " + name);
    screen.pause_continue();
    std::string country = country_selector(0, screen, files).value_or("Unknown");
    screen.line();
    screen.line("Okay, You choose " + country);
    screen.pause_continue();
    return {name, country};
}

}  // namespace

Level level_of(const Whole& exp) {
    // Whole groups of four steps first (largest g with group_total(g) <= exp), then the
    // walk of the step rule for the few levels left inside the group.
    long lo = 0, hi = group_cap;
    if (exp < 0) hi = 0;
    while (lo < hi) {
        long mid = (lo + hi + 1) / 2;
        if (group_total(mid) <= exp)
            lo = mid;
        else
            hi = mid - 1;
    }
    long level = 4 * lo;
    Whole r = exp - group_total(lo);
    Whole s = 10 + 50 * lo;
    while (level < level_cap && r - s >= 0) {
        r -= s;
        level += 1;
        s += s % 25;
    }
    return Level{Whole(level), level >= level_cap, r, s};
}

const std::string& level_colour(const Level& l, const Palette& p) {
    if (l.capped || l.level >= 500) return p.col_yellow;
    if (l.level >= 250) return p.col_orange;
    if (l.level >= 100) return p.col_red;
    if (l.level >= 75) return p.col_pink;
    if (l.level >= 50) return p.col_purple;
    if (l.level >= 25) return p.col_midblue;
    if (l.level >= 10) return p.col_skyblue;
    return p.col_lime;
}

std::string level_text(const Level& l) {
    return l.capped ? "MAX (" + std::to_string(level_cap) + ")" : whole_text(l.level);
}

bool is_colour_triplet(std::string_view text) {
    int parts = 0;
    std::size_t i = 0;
    for (;;) {
        int value = 0, digits = 0;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9' && digits < 4) {
            value = value * 10 + (text[i] - '0');
            ++digits;
            ++i;
        }
        if (digits == 0 || digits > 3 || value > 255) return false;
        ++parts;
        if (i == text.size()) return parts == 3;
        if (text[i] != ';' || parts == 3) return false;
        ++i;
    }
}

Player::Player(std::string name_, Whole exp_, std::string country_, std::string col_fg_,
               std::string col_bg_)
    : name(std::move(name_)),
      exp(std::move(exp_)),
      country(std::move(country_)),
      col_fg(std::move(col_fg_)),
      col_bg(std::move(col_bg_)) {}

std::string Player::show_name(const Settings& s) const {
    return col(s, name, "rgb " + checked_colour(col_fg, default_fg),
               "rgb " + checked_colour(col_bg, default_bg));
}

std::string Player::show_exp(std::string_view arg, const Settings& s, const Palette& p) const {
    Level l = level_of(exp);
    const std::string& colour = level_colour(l, p);
    if (arg == "exp_left") return whole_text(l.remainder);
    if (arg == "exp_total") return whole_text(exp);
    if (arg == "exp_lt") return "( " + whole_text(l.remainder) + " / " + whole_text(l.step) + " )";
    if (arg == "lvl") return level_text(l);
    if (arg == "lvl_col") return "Lv " + col(s, level_text(l), colour);

    // "bar {N}": the words of the argument split at single spaces.
    std::optional<Whole> cells;
    if (arg.substr(0, 4) == "bar ") {
        std::string_view rest = arg.substr(4);
        cells = parse_whole(rest.substr(0, rest.find(' ')));
    }
    if (!cells) {  // anything else, "bar" without a whole N included
        return "Lv " + col(s, level_text(l), colour) + " " + show_exp("bar 20", s, p) + " " +
               show_exp("exp_lt", s, p);
    }
    long n = *cells > bar_cell_cap ? bar_cell_cap : (*cells < 0 ? 0 : cells->get_si());
    double q = true_div(l.remainder, l.step);
    q = q * 100;
    q = q / 100;
    q = q * static_cast<double>(n);
    double f = std::floor(q);
    std::string bar = "[";
    for (long i = 0; i < n; ++i) {
        double di = static_cast<double>(i);
        if (di >= f)
            bar += col(s, "-", p.col_grey);
        else if (di >= f - 1)
            bar += col(s, "%", colour);
        else
            bar += col(s, "=", colour);
    }
    bar += "]";
    return bar;
}

Player load_profile(Console& console, Files& files, const Settings& s, const Palette& p) {
    Screen screen{console, s, p};
    std::string err;
    bool may_write = true;  // false when an existing file could not be read

    if (!files.is_file(profile_path)) {
        // A failure here shows when the wizard's profile is written.
        files.create_new(profile_path, "E", &err);
    }
    std::optional<std::string> content;
    if (files.is_file(profile_path)) {
        err.clear();
        content = files.read(profile_path, &err);
        if (!content) {
            screen.line(std::string("[Error] Could not read ") + profile_path + " (" + err +
                        "); the profile is kept for this run only");
            may_write = false;
        }
    }

    if (content && *content != "E") {
        auto lines = split_raw_lines(*content);
        std::optional<Whole> exp;
        if (lines.size() >= 5) exp = parse_whole(lines[1].text);
        if (exp) {
            return Player(std::string(lines[0].text), *exp, std::string(lines[2].text),
                          checked_colour(std::string(lines[3].text), default_fg),
                          checked_colour(std::string(lines[4].text), default_bg));
        }
        screen.line("Seem Like Your Data File is Corupted");
    }

    // A new, damaged, uncreatable or unreadable profile: the wizard makes a new one.
    auto [name, country] = first_run_wizard(screen, files);
    screen.line();
    screen.line("Now, We will perpare before you play game.");
    if (may_write) {
        err.clear();
        if (files.write_atomic(profile_path, five_lines(name, 0, country, default_fg, default_bg),
                               &err))
            screen.line("Write Data Done!, Now You can play game, Enjoy!");
        else
            screen.line(std::string("[Error] Could not write ") + profile_path + " (" + err +
                        "); the profile is kept for this run only");
    }
    screen.pause_continue();
    return Player(name, 0, country, std::string(default_fg), std::string(default_bg));
}

bool write_data(const Player& player, Files& files, std::string* err) {
    std::string data =
        five_lines(player.name, player.exp, player.country, player.col_fg, player.col_bg);
    if (files.is_file(profile_path)) {
        std::optional<std::string> old = files.read(profile_path, err);
        if (!old) return false;  // never replace what could not be read
        auto lines = split_raw_lines(*old);
        for (std::size_t i = 5; i < lines.size(); ++i) {
            data.append(lines[i].text);
            data.append(lines[i].brk);
        }
    }
    return files.write_atomic(profile_path, data, err);
}

}  // namespace numbrook
