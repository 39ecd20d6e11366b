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

// The line of one of the day's multipliers.
std::string day_line(const DayMultiplier& m) {
    const std::string times = " : x" + whole_text(Whole(m.factor));
    switch (m.boost) {
        case DayBoost::Weekend:
            return "Weekend Boost " + times;
        case DayBoost::NewYear:
            return "Happy New Year " + whole_text(Whole(m.number)) + times;
        case DayBoost::Anniversary:
            return "Numbrook " + pos_create(Whole(m.number)) + " Anniversary" + times;
        case DayBoost::Christmas:
            return "Merry Christmas!" + times;
    }
    return times;  // not reached: every multiplier is handled above
}

// Draws the points the game earns, line by line, and returns their total.
Whole show_gain(App& app, Screen& sc, const GameResults& res) {
    const ExpGain gain = exp_gain(app.record, res, app.calendar.now());
    sc.line();
    sc.line("Base Point     : " + config_text(app.record.setup.noround) +
            " x 5 = " + whole_text(gain.base));
    sc.line("Point Deduct   : -" + whole_text(gain.deduction));
    if (gain.perfect_bonus) sc.line("Perfect Score  : +" + whole_text(*gain.perfect_bonus));
    for (const DayMultiplier& m : gain.days) sc.line(day_line(m));
    if (gain.same_number) sc.line("Same Number    : x0");
    sc.line(std::string(43, '-'));
    sc.line("Total Gain     : +" + whole_text(gain.total));
    return gain.total;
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
