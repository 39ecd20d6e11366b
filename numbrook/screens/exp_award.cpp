#include "numbrook/screens/exp_award.hpp"

#include <string>

#include "numbrook/game/exp_rules.hpp"
#include "numbrook/game/levels.hpp"
#include "numbrook/ui/player_view.hpp"

namespace numbrook {

namespace {

// Writes the profile; a failure is reported in one line and the game goes on with the
// points in memory.
void save_profile(App& app) {
    if (const Status written = write_data(*app.player, app.files); !written)
        app.screen().line("[Error] Could not write data/user_data.txt (" + written.reason() +
                          "); the new EXP is kept for this run only");
}

// Draws the points the game earns, line by line, and returns their total.
Whole show_gain(App& app, Screen& sc, const GameResults& res) {
    const GameConfig& c = app.record.setup;

    const Whole n = config_whole(c.noround).value_or(whole_u64(app.record.rounds.size()));
    const Whole base = n * 5;
    sc.line();
    sc.line("Base Point     : " + config_text(c.noround) + " x 5 = " + whole_text(base));

    const Whole d = deduction(base, wrong_percent(res.wrong_share));
    sc.line("Point Deduct   : -" + whole_text(d));
    Whole gain = base - d;

    if (res.perfect) {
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
    if (same_config_number(c.ran_num1, c.ran_num2)) {
        sc.line("Same Number    : x0");
        gain = 0;
    }
    sc.line(std::string(43, '-'));
    sc.line("Total Gain     : +" + whole_text(gain));

    return gain;
}

}  // namespace

void award_exp(App& app, const GameResults& res) {
    Screen sc = app.screen();
    const Whole gain = show_gain(app, sc, res);
    if (!app.player) return;
    Player& player = *app.player;
    const Whole old_level = level_of(player.exp).level;
    sc.line();
    sc.line(show_exp(player, app.setting, app.pal) + " + " + whole_text(gain) + " EXP");

    // Once Next Game is chosen the points are the player's: end of input at either pause
    // still adds them and writes the profile before the program ends.
    bool gained = false;
    try {
        sc.pause_continue();
        player.gain_exp(gain);
        gained = true;
        std::string after = show_exp(player, app.setting, app.pal);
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
