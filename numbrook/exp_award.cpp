#include "numbrook/exp_award.hpp"

#include <cmath>
#include <string>

#include "numbrook/game.hpp"

namespace numbrook {

std::string pos_create(const Whole& n) {
    std::string text = whole_text(n);
    const std::size_t len = text.size();
    if (len >= 2 && text[len - 2] == '1') return text + "th";
    switch (text[len - 1]) {
        case '1':
            return text + "st";
        case '2':
            return text + "nd";
        case '3':
            return text + "rd";
        default:
            return text + "th";
    }
}

namespace {

// The wrong-answer share as printed, cut towards zero. A text that does not read as a
// finite number (the share of an empty game prints "nan") counts as 0.
Whole wrong_percent(const std::string& text) {
    const auto w = parse_real(text);
    if (!w || !std::isfinite(*w)) return 0;
    return *whole_from_real(*w);
}

// base x (w / 100) in double precision, cut towards zero. A base too large for a double
// gives no finite product; the deduction is then the exact base x w / 100, cut towards zero.
Whole deduction(const Whole& base, const Whole& w) {
    const double product = to_double(base) * true_div(w, Whole(100));
    if (auto d = whole_from_real(product)) return *d;
    return Whole(base * w / 100);
}

// (N x 5) / 2 as a real number cut towards zero; exact halving beyond the double range.
Whole perfect_bonus(const Whole& base) {
    if (auto b = whole_from_real(true_div(base, Whole(2)))) return *b;
    return Whole(base / 2);
}

bool same_number(const ConfigNumber& a, const ConfigNumber& b) {
    const auto* ta = std::get_if<std::string>(&a);
    const auto* tb = std::get_if<std::string>(&b);
    if (ta && tb) return *ta == *tb;
    if (!ta && !tb) return std::get<Whole>(a) == std::get<Whole>(b);
    return false;
}

// Writes the profile; a failure is reported in one line and the game goes on with the
// points in memory.
void save_profile(App& app) {
    std::string err;
    if (!write_data(*app.player, app.files, &err))
        app.screen().line("[Error] Could not write data/user_data.txt (" + err +
                          "); the new EXP is kept for this run only");
}

}  // namespace

void award_exp(App& app) {
    Screen sc = app.screen();
    const GameConfig& c = app.config;
    const SessionRecord& r = app.record;

    const Whole n =
        config_whole(c.noround).value_or(Whole(static_cast<unsigned long>(r.timestorage.size())));
    const Whole base = n * 5;
    sc.line();
    sc.line("Base Point     : " + config_text(c.noround) + " x 5 = " + whole_text(base));

    const Whole d = deduction(base, wrong_percent(r.text_wrong_accu));
    sc.line("Point Deduct   : -" + whole_text(d));
    Whole gain = base - d;

    if (r.real_accu == 100.0) {
        const Whole bonus = perfect_bonus(base);
        gain += bonus;
        sc.line("Perfect Score  : +" + whole_text(bonus));
    }

    const std::string_view day = weekday_abbr(app.calendar.now().weekday);
    if (day == "Sat" || day == "Sun") {
        sc.line("Weekend Boost  : x2");
        gain *= 2;
    }
    LocalTime t = app.calendar.now();
    if (t.day == 1 && t.month == 1) {
        sc.line("Happy New Year " + std::to_string(t.year) + " : x3");
        gain *= 3;
    }
    t = app.calendar.now();
    if (t.day == 5 && t.month == 3) {
        sc.line("Numbrook " + pos_create(Whole(t.year - 2023)) + " Anniversary : x3");
        gain *= 3;
    }
    t = app.calendar.now();
    if (t.day == 25 && t.month == 12) {
        sc.line("Merry Christmas! : x3");
        gain *= 3;
    }
    if (same_number(c.ran_num1, c.ran_num2)) {
        sc.line("Same Number    : x0");
        gain = 0;
    }
    sc.line(std::string(43, '-'));
    sc.line("Total Gain     : +" + whole_text(gain));

    if (!app.player) return;
    Player& player = *app.player;
    const Whole old_level = level_of(player.exp).level;
    sc.line();
    sc.line(player.show_exp("", app.setting, app.pal) + " + " + whole_text(gain) + " EXP");

    // Once Next Game is chosen the points are the player's: end of input at either pause
    // still adds them and writes the profile before the program ends.
    bool gained = false;
    try {
        sc.pause_continue();
        player.gain_exp(gain);
        gained = true;
        std::string after = player.show_exp("", app.setting, app.pal);
        if (level_of(player.exp).level > old_level)
            after += " " + sc.col("Level Up!", app.pal.col_yellow);
        sc.line();
        sc.line(after);
        sc.pause_continue();
    } catch (const EndOfInput&) {
        if (!gained) player.gain_exp(gain);
        save_profile(app);
        throw;
    }
    save_profile(app);
}

}  // namespace numbrook
