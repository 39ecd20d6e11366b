#include "numbrook/screens/rounds.hpp"

#include <string>
#include <vector>

#include "numbrook/game/question.hpp"
#include "numbrook/game/scoring.hpp"

namespace numbrook {

namespace {

// The longest pause after the last round: a PauseFinishDur beyond it (or infinite) is cut
// to this, so a mistyped setting cannot freeze the game.
constexpr double longest_finish_pause = 60.0;

// Accuracy, counts, combo and score on one line.
std::string status_line(const App& app) {
    const SessionRecord& r = app.record;
    const Settings& s = app.setting;
    const Palette& p = app.pal;
    return col(s, float_text(round2(r.real_accu)) + "%", p.col_skyblue) + "  " +
           col(s, whole_text(r.correct), p.col_lime) + " | " +
           col(s, whole_text(r.wrong), p.col_red) + "  " +
           col(s, std::string("x") + whole_text(r.combo), p.col_yellow) + "  " +
           col(s, "Score :", p.col_grey) + " " + whole_text(r.score);
}

void show_status(App& app) {
    Screen sc = app.screen();
    sc.line();
    sc.line(status_line(app));
}

// The session-info lines, with the operation marks as the options menu shows them.
void capture_info(const App& app, SessionRecord& r) {
    const GameConfig& c = app.config;
    auto mark = [&](const std::string& flag) { return operation_mark(flag, app.setting, app.pal); };
    r.info_text1 = "\nTotal Round  : " + config_text(c.noround);
    r.info_text2 = "Number Range : " + config_text(c.ran_num1) + " - " + config_text(c.ran_num2);
    r.info_text3 = "Mode :";
    r.info_text4 = "  " + mark(c.add_key) + " - Plus (+)\n  " + mark(c.minus_key) +
                   " - Minus (-)\n  " + mark(c.muti_key) + " - Mutipilcation (x)\n  " +
                   mark(c.div_key) + " - Divide (\u00f7)";
}

void countdown(App& app) {
    Screen sc = app.screen();
    sc.line();
    sc.line("Get ready");
    app.clock.sleep(1);
    sc.line(sc.col("3", app.pal.col_red));
    app.clock.sleep(1);
    sc.line(sc.col("2", app.pal.col_orange));
    app.clock.sleep(1);
    sc.line(sc.col("1", app.pal.col_yellow));
    app.clock.sleep(1);
    sc.line(sc.col("GO!!", app.pal.col_lime));
}

void play_one_round(App& app, Gen_qna& gen, const ScoringRules& rules, const Whole& n) {
    Screen sc = app.screen();
    SessionRecord& r = app.record;
    r.text_round = n;
    const Question& q = gen.re_random();
    show_status(app);
    r.timestart.push_back(app.clock.now());
    sc.line();
    sc.line("Round " + whole_text(n) + " :");
    std::string typed = sc.ask(q.text);
    r.timeend.push_back(app.clock.now());
    const bool right = gen.check(typed);
    if (right) {
        sc.line(sc.col("Correct!!", app.pal.col_lime));
        r.correct += 1;
    } else {
        sc.line(sc.col("Wrong!!", app.pal.col_red));
        r.wrong += 1;
    }
    r.question_store.push_back(q.text);
    r.input_answer.push_back(std::move(typed));
    r.correct_ans.push_back(q.answer_text);
    r.check_storage.push_back(right ? "Correct" : "Wrong");
    score_answer(r, right, rules);
}

void finish_pause(App& app) {
    double d = app.setting.real(SettingKey::PauseFinishDur);
    // Negative or undefined: no pause at all.
    if (!(d > 0)) return;
    if (d > longest_finish_pause) d = longest_finish_pause;
    app.clock.sleep(d);
}

}  // namespace

void play_rounds(App& app) {
    // A fresh record: counts 0, accuracy 100.0, every list empty, and the session info.
    SessionRecord fresh;
    capture_info(app, fresh);
    app.record = std::move(fresh);
    SessionRecord& r = app.record;

    const std::vector<Operation> operation = enabled_operations(app.config);
    const DrawContext ctx{app.config, operation, division_rules(app.setting), app.random};
    Gen_qna gen(ctx);
    gen.set_options(app.config.bracket_mode());
    const ScoringRules rules = scoring_rules(app.setting);

    countdown(app);
    r.tic = app.clock.now();

    // The options menu refuses counts below 1; a count that cannot be read plays no rounds.
    const Whole rounds = config_whole(app.config.noround).value_or(Whole(0));
    for (Whole n = 1; n <= rounds; ++n) play_one_round(app, gen, rules, n);

    r.toc = app.clock.now();
    show_status(app);
    finish_pause(app);
    r.total_time = r.toc - r.tic;
    round_times(r);
}

}  // namespace numbrook
