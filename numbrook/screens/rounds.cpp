#include "numbrook/screens/rounds.hpp"

#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "numbrook/game/double_enter.hpp"
#include "numbrook/game/question.hpp"
#include "numbrook/game/scoring.hpp"

namespace numbrook {

namespace {

// The longest pause after the last round: a PauseFinishDur beyond it (or infinite) is cut
// to this, so a mistyped setting cannot freeze the game.
constexpr double longest_finish_pause = 60.0;

// The texts of the rounds, built in buffers that keep their capacity from round to round,
// so that a game of small numbers needs no new memory after its first rounds. Nothing can
// change the settings or the palette during a game, so the colours are worked out once.
struct RoundText {
    explicit RoundText(const App& app)
        : skyblue(ink(app.setting, app.pal.col_skyblue)),
          lime(ink(app.setting, app.pal.col_lime)),
          red(ink(app.setting, app.pal.col_red)),
          yellow(ink(app.setting, app.pal.col_yellow)),
          grey(ink(app.setting, app.pal.col_grey)) {}

    Ink skyblue, lime, red, yellow, grey;
    std::string out;    // the next piece of output
    double accu = 0.0;  // the accuracy that accu_text shows
    std::string accu_text;
    bool accu_known = false;
};

// Accuracy, counts, combo and score on one line, after a blank line.
void append_status(std::string& out, const GameRecord& r, RoundText& t) {
    // The accuracy changes only after a wrong answer and while it climbs back.
    if (!t.accu_known || !(t.accu == r.accuracy) ||
        std::signbit(t.accu) != std::signbit(r.accuracy)) {
        t.accu = r.accuracy;
        t.accu_known = true;
        t.accu_text.clear();
        append_float(t.accu_text, round2(r.accuracy));
        t.accu_text += '%';
    }
    // A number in its colours, with its lead text.
    auto number = [&out](const Ink& i, std::string_view lead, const Whole& w) {
        out += i.open;
        out += lead;
        append_whole(out, w);
        out += i.close;
    };
    out += '\n';
    append_ink(out, t.skyblue, t.accu_text);
    out += "  ";
    number(t.lime, {}, r.right);
    out += " | ";
    number(t.red, {}, r.wrong);
    out += "  ";
    number(t.yellow, "x", r.combo);
    out += "  ";
    append_ink(out, t.grey, "Score :");
    out += ' ';
    append_whole(out, r.score);
    out += '\n';
}

void show_status(App& app, RoundText& t) {
    t.out.clear();
    append_status(t.out, app.record, t);
    app.console.write(t.out);
}

// What the player typed before the next thing is shown is no answer to it: dropped. After
// Ctrl-C nothing more is shown or scored.
void drop_typed_ahead(App& app) {
    if (!app.console.discard_typed_ahead()) throw EndOfInput();
}

void countdown(App& app) {
    Screen sc = app.screen();
    const auto one_second = [&] {
        app.clock.sleep(1);
        drop_typed_ahead(app);
    };
    sc.line();
    sc.line("Get ready");
    one_second();
    sc.line(sc.col("3", app.pal.col_red));
    one_second();
    sc.line(sc.col("2", app.pal.col_orange));
    one_second();
    sc.line(sc.col("1", app.pal.col_yellow));
    one_second();
    sc.line(sc.col("GO!!", app.pal.col_lime));
}

// The answer to the question shown at `shown`: a line as long as its answer is read (huge
// operands give answers beyond the console's usual limit), and at a terminal an empty line
// that comes at once is the second press of the Enter before it: dropped, the question shown
// again.
std::string read_round_answer(App& app, const Question& q, double shown) {
    for (;;) {
        std::optional<std::string> line = app.console.read_line_within(q.answer_text.size());
        if (!line) throw EndOfInput();
        if (!line->empty() || !app.console.typed_at_terminal() ||
            !second_enter(app.clock.now() - shown))
            return std::move(*line);
        app.console.write(q.text);
    }
}

void play_one_round(App& app, Gen_qna& gen, const ScoringRules& rules, const Whole& n,
                    RoundText& t) {
    const Question& q = gen.re_random();
    drop_typed_ahead(app);
    show_status(app, t);
    const double start = app.clock.now();
    t.out.assign("\nRound ");
    append_whole(t.out, n);
    t.out += " :\n";
    t.out += q.text;
    app.console.write(t.out);
    std::string typed = read_round_answer(app, q, start);
    const double end = app.clock.now();
    const bool right = gen.check(typed);
    t.out.clear();
    append_ink(t.out, right ? t.lime : t.red, right ? "Correct!!" : "Wrong!!");
    t.out += '\n';
    app.console.write(t.out);
    Round& round = add_round(app.record, right, rules);
    round.question = q.text;
    round.typed = std::move(typed);
    round.expected = q.answer_text;
    round.start = start;
    round.end = end;
}

// Room in the list of rounds for the rounds to come, so that it does not grow (and copy)
// while the game is played; pages of the room that no round fills are never touched. A
// game beyond the bound grows the list as it goes.
void reserve_rounds(GameRecord& r, const Whole& rounds) {
    constexpr unsigned long most = 1ul << 20;
    unsigned long n = most;
    if (rounds < 0)
        n = 0;
    else if (rounds < most)
        n = rounds.get_ui();
    r.rounds.reserve(n);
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
    // A fresh record of this game's setup: counts 0, accuracy 100.0, no rounds.
    app.record = GameRecord{};
    GameRecord& r = app.record;
    r.setup = app.config;

    const std::vector<Operation> operation = enabled_operations(app.config);
    const DrawContext ctx{app.config, operation, division_rules(app.setting), app.random};
    Gen_qna gen(ctx);
    gen.set_options(app.config.bracket_mode());
    const ScoringRules rules = scoring_rules(app.setting);

    countdown(app);
    r.start = app.clock.now();

    // The options menu refuses counts below 1; a count that cannot be read plays no rounds.
    const Whole rounds = config_whole(app.config.noround).value_or(Whole(0));
    reserve_rounds(r, rounds);
    RoundText text(app);
    for (Whole n = 1; n <= rounds; ++n) play_one_round(app, gen, rules, n, text);

    r.end = app.clock.now();
    show_status(app, text);
    finish_pause(app);
}

}  // namespace numbrook
