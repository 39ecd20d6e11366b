#include "numbrook/screens/results.hpp"

#include <string>

#include "numbrook/game/results.hpp"
#include "numbrook/game/version.hpp"
#include "numbrook/screens/detail_view.hpp"
#include "numbrook/screens/exp_award.hpp"
#include "numbrook/screens/game_recording.hpp"
#include "numbrook/screens/save_game.hpp"

namespace numbrook {

namespace {

// "{minutes}m {seconds}s", the seconds with 4 significant digits above 10, else 3.
std::string total_time_text(const GameResults& res) {
    return whole_text(res.minutes) + "m " + format_sig(res.seconds, res.seconds > 10 ? 4 : 3) + "s";
}

// "{time}s ({share}%) Round {r}" of a marked round; empty in a game without rounds.
std::string marked_text(const GameResults& res, MarkedRound TimeMarks::*which) {
    if (!res.marks) return "";
    const MarkedRound& m = (*res.marks).*which;
    return adaptive_sig(m.seconds) + "s (" + float_text(m.share) + "%) Round " +
           std::to_string(m.round);
}

void draw_results(App& app, const GameResults& res) {
    Screen sc = app.screen();
    const GameRecord& r = app.record;
    sc.open("Result");
    sc.line("Total time    : " + total_time_text(res));
    sc.line("Accuracy      : " + adaptive_sig(r.accuracy) + "%");
    sc.line(std::string("Rank          : ") + rank_name(res.rank));
    sc.line("Score         : " + whole_text(r.score) + "/" + whole_text(res.highest_score) + " " +
            (res.perfect ? "Perfect!!" : ""));
    sc.line("Highest combo : x" + whole_text(r.highest_combo));
    sc.line();
    sc.line("Maximum time  : " + marked_text(res, &TimeMarks::slowest));
    sc.line("Median time   : " + marked_text(res, &TimeMarks::median));
    sc.line("Mininum time  : " + marked_text(res, &TimeMarks::fastest));
    sc.line("Average time  : " + format_sig(res.average, 3) + "s");
    sc.line();
    sc.line("Total correct : " + whole_text(r.right) + " (" + share_text(res.right_share) + "%)");
    sc.line("Total wrong   : " + whole_text(r.wrong) + " (" + share_text(res.wrong_share) + "%)");
    sc.line();
    sc.line("(i , /) - Session info");
    sc.line("(d ,++) - Detail info");
    sc.line();
    sc.line("(s , *) - Save Game");
    sc.line("(n , +) - Next Game");
    sc.line(RULE);
}

// The session info: the date the results were computed and the setup of the game, with the
// operation marks as the options menu showed them at its start (nothing can change the
// settings or the palette from there to here).
void session_info(App& app, const LocalTime& date) {
    Screen sc = app.screen();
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
    record_game(app, res, date);
    Screen sc = app.screen();
    for (;;) {
        draw_results(app, res);
        const std::string cmd = sc.command();
        if (cmd == "i" || cmd == "/") {
            session_info(app, date);
        } else if (cmd == "d" || cmd == "++") {
            detail_view(app, res);
        } else if (cmd == "s" || cmd == "*") {
            save_game_screen(app, res);
        } else if (cmd == "n" || cmd == "+") {
            award_exp(app, res);
            return;
        } else {
            sc.line("[Error] Invalid Input");
        }
    }
}

}  // namespace numbrook
