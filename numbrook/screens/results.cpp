/*
 * Works out the results of a finished game, hands them to record_game, then shows them in a menu
 * until the player goes on to the next game. The results and the date are taken once, before the
 * menu starts, so the result lines and the screens opened from the menu agree with each other. The
 * menu's handlers lead to the session info, the details and the save screen, and the step to the
 * next game also awards experience.
 */
#include "numbrook/screens/results.hpp"

#include <string>

#include "numbrook/game/results.hpp"
#include "numbrook/game/version.hpp"
#include "numbrook/screens/detail_view.hpp"
#include "numbrook/screens/exp_award.hpp"
#include "numbrook/screens/game_recording.hpp"
#include "numbrook/screens/save_game.hpp"
#include "numbrook/ui/menu.hpp"

namespace numbrook {

namespace {

// "{minutes}m {seconds}s", the seconds with 4 significant digits above 10, else 3.
std::string total_time_text(const GameResults& res) {
    // Both cases leave two decimals from 1 second up: 9.876 becomes 9.88 with three digits,
    // 42.1234 becomes 42.12 with four. Exactly 10 still gets three.
    return whole_text(res.minutes) + "m " + format_sig(res.seconds, res.seconds > 10 ? 4 : 3) + "s";
}

// "{time}s ({share}%) Round {r}" of a marked round; empty in a game without rounds.
std::string marked_text(const GameResults& res, MarkedRound TimeMarks::*which) {
    if (!res.marks) return "";
    // The pointer to member picks the slowest, median or fastest mark, so the three menu lines
    // share this one format.
    const MarkedRound& m = (*res.marks).*which;
    return adaptive_sig(m.seconds) + "s (" + float_text(m.share) + "%) Round " +
           std::to_string(m.round);
}

// The session info: the date the results were computed and the setup of the game, with the
// operation marks as the options menu showed them at its start (nothing can change the
// settings or the palette from there to here).
void session_info(App& app, const LocalTime& date) {
    Screen sc = app.screen();
    // Taken from the record, which got its copy of the setup when the rounds began, and not from
    // app.config.
    const GameConfig& c = app.record.setup;
    auto mark = [&](const std::string& flag) { return operation_mark(flag, app.setting, app.pal); };
    sc.open("Session info");
    sc.line("Date : " + date_text(date));
    sc.line(std::string("Numbrook V.") + VERSION + " " + stage);
    if (app.setting.truthy(SettingKey::DevMode)) {
        sc.line();
        sc.line(runtime_name() + " V." + runtime_version());
    }
    sc.line("\nTotal Round  : " + config_text(c.noround));
    sc.line("Number Range : " + config_text(c.ran_num1) + " - " + config_text(c.ran_num2));
    sc.line("Mode :");
    sc.line("  " + mark(c.add_key) + " - Plus (+)\n  " + mark(c.minus_key) + " - Minus (-)\n  " +
            mark(c.muti_key) + " - Mutipilcation (x)\n  " + mark(c.div_key) + " - Divide (\u00f7)");
    sc.line(RULE);
    sc.pause_exit();
}

}  // namespace

void results_screen(App& app) {
    const GameResults res =
        compute_results(app.record, app.setting.whole(SettingKey::MaxComboScore));
    const LocalTime date = app.calendar.now();
    // Called before the menu and outside its builder, so it runs once for each game, whether or
    // not the player also opens Save Game.
    record_game(app, res, date);
    Screen sc = app.screen();
    const GameRecord& r = app.record;
    // The handlers hold res, date and r by reference, which works because these locals outlive
    // run_menu.
    run_menu(sc, [&] {
        Menu m("Result");
        m.line("Total time    : " + total_time_text(res));
        m.line("Accuracy      : " + adaptive_sig(r.accuracy) + "%");
        m.line(std::string("Rank          : ") + rank_name(res.rank));
        m.line("Score         : " + whole_text(r.score) + "/" + whole_text(res.highest_score) +
               " " + (res.perfect ? "Perfect!!" : ""));
        m.line("Highest combo : x" + whole_text(r.highest_combo));
        m.line();
        m.line("Maximum time  : " + marked_text(res, &TimeMarks::slowest));
        m.line("Median time   : " + marked_text(res, &TimeMarks::median));
        m.line("Mininum time  : " + marked_text(res, &TimeMarks::fastest));
        m.line("Average time  : " + format_sig(res.average, 3) + "s");
        m.line();
        m.line("Total correct : " + whole_text(r.right) + " (" + share_text(res.right_share) +
               "%)");
        m.line("Total wrong   : " + whole_text(r.wrong) + " (" + share_text(res.wrong_share) +
               "%)");
        m.line();
        m.item({"i", "/"}, "Session info", [&] { session_info(app, date); });
        m.item({"d", "++"}, "Detail info", [&] { detail_view(app, res); });
        m.line();
        m.item({"s", "*"}, "Save Game", [&] { save_game_screen(app, res); });
        // The only item here that returns Leave. Awarding on the way out keeps the award to one,
        // however often the other screens are opened first.
        m.item({"n", "+"}, "Next Game", [&] {
            award_exp(app, res);
            return MenuStep::Leave;
        });
        return m;
    });
}

}  // namespace numbrook
