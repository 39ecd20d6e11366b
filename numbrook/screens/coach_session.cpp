#include "numbrook/screens/coach_session.hpp"

#include "numbrook/game/coach_answer.hpp"
#include "numbrook/game/coach_hint.hpp"
#include "numbrook/text/numbers.hpp"

namespace numbrook {

namespace {

// Seconds to the hundredth: "1.25s", "3.0s".
std::string seconds_text(double s) {
    return float_text(round2(s)) + "s";
}

std::string count_text(std::size_t n) {
    return whole_text(whole_u64(n));
}

// One question: asked until a line that is not blank comes, marked, and taught when missed.
CoachAnswer ask_fact(App& app, const FactState& state, const std::string& expected, double target) {
    Screen sc = app.screen();
    CoachAnswer a;
    a.fact = state.fact;
    a.expected = expected;
    a.target = target;
    a.box_before = state.box;
    const std::string prompt = fact_question(a.fact);
    // Keys typed before the question is shown are no answer to it (a terminal's input only).
    if (!app.console.discard_typed_ahead()) throw EndOfInput();
    const double start = app.clock.now();
    std::optional<double> first_key;  // when the first key of the line taken came
    do {
        first_key.reset();
        sc.write(prompt);
        std::optional<std::string> line =
            app.console.read_answer([&] { first_key = app.clock.now(); });
        if (!line) throw EndOfInput();
        a.typed = std::move(*line);
    } while (blank_answer(a.typed));
    a.seconds = app.clock.now() - start;
    if (first_key) a.thinking = *first_key - start;
    a.right = answer_matches(a.typed, expected);
    switch (a.outcome()) {
        case AnswerOutcome::InTarget:
            sc.line(sc.col("Right", app.pal.col_lime) + "  " + seconds_text(a.seconds));
            return a;
        case AnswerOutcome::Slow:
            sc.line(sc.col("Right, but slow", app.pal.col_yellow) + "  " + seconds_text(a.seconds) +
                    " (target " + seconds_text(target) + ")");
            break;
        case AnswerOutcome::Wrong:
            sc.line(sc.col("Wrong", app.pal.col_red) + "  " + seconds_text(a.seconds));
            break;
    }
    sc.line("  " + fact_text(a.fact) + " = " + sc.col(expected, app.pal.col_lime));
    if (const std::optional<std::string> working = decomposition(a.fact)) sc.line("  " + *working);
    return a;
}

}  // namespace

CoachPlay play_coach(App& app, CoachScheduler& scheduler, const CoachSetup& setup) {
    Screen sc = app.screen();
    sc.open("Coach");
    sc.line("Facts due today: " + whole_text(whole_i64(setup.due_today)) + " of " +
            whole_text(whole_i64(setup.met)) + " met");
    sc.line("Time target    : " +
            (setup.target ? seconds_text(*setup.target)
                          : "your median time, at most " + seconds_text(longest_target)));
    CoachPlay play;
    const double began = app.clock.now();
    try {
        for (std::size_t n = 1;; ++n) {
            if (setup.questions && static_cast<std::int64_t>(n) > *setup.questions) break;
            if (setup.minutes && app.clock.now() - began >= *setup.minutes * 60) break;
            const std::optional<Pick> pick = scheduler.next(app.random);
            if (!pick) {
                sc.line();
                sc.line("No fact is left to ask.");
                break;
            }
            const FactState& state = scheduler.fact(pick->fact);
            const std::optional<std::string> expected = fact_answer(state.fact);
            const double target =
                setup.target ? *setup.target : setup.own_target(scheduler.fact(pick->fact).fact);
            std::string head = "\nQuestion " + count_text(n);
            if (setup.questions) head += " of " + whole_text(whole_i64(*setup.questions));
            if (pick->kind == PickKind::Repeat) head += " (again)";
            sc.line(head + " :");
            CoachAnswer a = ask_fact(app, state, expected.value_or("?"), target);
            scheduler.answered(a.outcome());
            a.box_after = scheduler.fact(pick->fact).box;
            play.answers.push_back(std::move(a));
        }
    } catch (const EndOfInput&) {
        app.console.write("\n");
        play.ended_by_input = true;
    }
    return play;
}

void show_coach_summary(Screen& sc, const CoachSummary& s) {
    sc.open("Coach summary");
    sc.line("Questions          : " + count_text(s.questions));
    sc.line("Right within target: " + sc.col(count_text(s.in_target), sc.pal.col_lime));
    sc.line("Right but slow     : " + sc.col(count_text(s.slow), sc.pal.col_yellow));
    sc.line("Wrong              : " + sc.col(count_text(s.wrong), sc.pal.col_red));
    sc.line("Median time        : " + seconds_text(s.median));
    // Where keys were timed (a terminal): the time to the first key, and from it to Enter.
    if (s.median_thinking && s.median_typing) {
        sc.line("Median thinking    : " + seconds_text(*s.median_thinking));
        sc.line("Median typing      : " + seconds_text(*s.median_typing));
    }
    sc.line("Facts moved up     : " + count_text(s.moved_up));
    sc.line("Facts moved down   : " + count_text(s.moved_down));
    sc.line("Due by tomorrow    : " + count_text(s.due_tomorrow) + " facts");
    sc.line("Due within a week  : " + count_text(s.due_in_a_week) + " facts");
    if (!s.slowest.empty()) sc.line("The slowest facts");
    for (const CoachAnswer& a : s.slowest)
        sc.line("  " + ljust(seconds_text(a.seconds), 7) + " " + fact_text(a.fact) + " = " +
                a.expected);
    sc.line(RULE);
}

}  // namespace numbrook
