#include "numbrook/screens/results.hpp"

#include <string>

#include "numbrook/game/statistics.hpp"
#include "numbrook/game/version.hpp"
#include "numbrook/screens/detail_view.hpp"
#include "numbrook/screens/exp_award.hpp"
#include "numbrook/screens/save_game.hpp"

namespace numbrook {

namespace {

void draw_results(App& app, const ResultTexts& t) {
    Screen sc = app.screen();
    const SessionRecord& r = app.record;
    sc.open("Result");
    sc.line("Total time    : " + t.total_time);
    sc.line("Accuracy      : " + r.text_real_accu + "%");
    sc.line("Rank          : " + t.rank);
    sc.line("Score         : " + whole_text(r.score) + "/" + t.highest_score + " " + t.perfect);
    sc.line("Highest combo : x" + whole_text(r.hi_combo));
    sc.line();
    sc.line("Maximum time  : " + t.maximum);
    sc.line("Median time   : " + t.median);
    sc.line("Mininum time  : " + t.minimum);
    sc.line("Average time  : " + t.average);
    sc.line();
    sc.line("Total correct : " + whole_text(r.correct) + " (" + t.correct_share + "%)");
    sc.line("Total wrong   : " + whole_text(r.wrong) + " (" + r.text_wrong_accu + "%)");
    sc.line();
    sc.line("(i , /) - Session info");
    sc.line("(d ,++) - Detail info");
    sc.line();
    sc.line("(s , *) - Save Game");
    sc.line("(n , +) - Next Game");
    sc.line(RULE);
}

void session_info(App& app) {
    Screen sc = app.screen();
    const SessionRecord& r = app.record;
    sc.open("Session info");
    sc.line("Date : " + r.date);
    sc.line(std::string("Numbrook V.") + VERSION + " " + stage);
    if (app.setting.truthy(SettingKey::DevMode)) {
        sc.line();
        sc.line(runtime_name() + " V." + runtime_version());
    }
    sc.line(r.info_text1);
    sc.line(r.info_text2);
    sc.line(r.info_text3);
    sc.line(r.info_text4);
    sc.line(RULE);
    sc.pause_exit();
}

}  // namespace

void results_screen(App& app) {
    const ResultTexts texts = compute_statistics(
        app.record, app.setting.whole(SettingKey::MaxComboScore), app.calendar.now());
    Screen sc = app.screen();
    for (;;) {
        draw_results(app, texts);
        const std::string cmd = sc.command();
        if (cmd == "i" || cmd == "/") {
            session_info(app);
        } else if (cmd == "d" || cmd == "++") {
            detail_view(app);
        } else if (cmd == "s" || cmd == "*") {
            save_game_screen(app);
        } else if (cmd == "n" || cmd == "+") {
            award_exp(app);
            return;
        } else {
            sc.line("[Error] Invalid Input");
        }
    }
}

}  // namespace numbrook
