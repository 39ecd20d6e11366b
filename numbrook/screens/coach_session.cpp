#include "numbrook/screens/coach_session.hpp"

#include <cmath>

#include "numbrook/game/coach_answer.hpp"
#include "numbrook/game/coach_hint.hpp"
#include "numbrook/game/question.hpp"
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

// "1 fact", "14 facts".
std::string facts_text(std::size_t n) {
    return count_text(n) + (n == 1 ? " fact" : " facts");
}

// After a miss: the player types the right answer once before going on; neither timed nor
// recorded. A wrong or blank line asks again.
void type_the_answer(App& app, const Fact& fact, const std::string& expected) {
    Screen sc = app.screen();
    const std::string prompt = "  Type it: " + fact_text(fact) + " = ";
    for (;;) {
        sc.write(prompt);
        std::optional<std::string> line = app.console.read_line();
        if (!line) throw EndOfInput();
        if (answer_matches(*line, expected)) return;
    }
}

// One question: asked until a line that is not blank comes, marked, and taught when missed.
CoachAnswer ask_fact(App& app, const FactMemory& state, const std::string& expected, double bar) {
    Screen sc = app.screen();
    CoachAnswer a;
    a.fact = state.fact;
    a.expected = expected;
    a.target = bar;
    a.fluent_before = fluent(state.recent, bar);
    const std::string prompt = fact_question(a.fact);
    // Keys typed before the question is shown are no answer to it (a terminal's input only);
    // its clock starts when it is shown. The console shows the prompt only once it reads keys
    // one by one, so that a key pressed at once is never echoed by the terminal first.
    if (!app.console.discard_typed_ahead()) throw EndOfInput();
    sc.write(prompt);
    const double start = app.clock.now();
    std::optional<double> first_key;  // when the first key of the line taken came
    for (bool shown = true;; shown = false) {
        if (!shown) sc.write(prompt);
        first_key.reset();
        std::optional<std::string> line =
            app.console.read_answer([&] { first_key = app.clock.now(); });
        if (!line) throw EndOfInput();
        a.typed = std::move(*line);
        if (!blank_answer(a.typed)) break;
    }
    a.seconds = app.clock.now() - start;
    if (first_key) a.thinking = *first_key - start;
    a.right = answer_matches(a.typed, expected);
    switch (a.outcome()) {
        case AnswerOutcome::InTarget:
            sc.line(sc.col("Right", app.pal.col_lime) + "  " + seconds_text(a.seconds));
            break;
        case AnswerOutcome::Slow:
            sc.line(sc.col("Right, but slow", app.pal.col_yellow) + "  " + seconds_text(a.seconds) +
                    " (bar " + seconds_text(bar) + ")");
            break;
        case AnswerOutcome::Wrong:
            sc.line(sc.col("Wrong", app.pal.col_red) + "  " + seconds_text(a.seconds));
            sc.line("  " + fact_text(a.fact) + " = " + sc.col(expected, app.pal.col_lime));
            if (const std::optional<std::string> working = decomposition(a.fact))
                sc.line("  " + *working);
            break;
    }
    return a;
}

// "+ x", "+ - x ÷": the signs of the operations.
std::string signs_text(const std::vector<Operation>& ops) {
    std::string s;
    for (Operation op : ops) {
        if (!s.empty()) s += ' ';
        s += shown_sign(op);
    }
    return s;
}

}  // namespace

std::string drill_line(const CoachSetup& setup) {
    std::string s = "Drills: " + signs_text(setup.range.ops) + " on " + whole_text(setup.range.lo) +
                    " to " + whole_text(setup.range.hi) + ", bar " + seconds_text(setup.bar) +
                    ", " + facts_text(setup.due) + " due, ";
    std::string minutes;
    if (setup.minutes) {
        const double m = *setup.minutes;
        minutes = (m == std::floor(m) ? whole_text(whole_i64(static_cast<std::int64_t>(m)))
                                      : float_text(m)) +
                  (m == 1 ? " minute" : " minutes");
    }
    if (setup.questions)
        s += whole_text(whole_i64(*setup.questions)) +
             (*setup.questions == 1 ? " question" : " questions");
    else if (setup.daily)
        s += "today's practice of up to " + minutes;
    else
        s += minutes;
    return s;
}

CoachPlay play_coach(App& app, FactChooser& chooser, const CoachSetup& setup) {
    Screen sc = app.screen();
    sc.open("Coach");
    sc.line(drill_line(setup));
    CoachPlay play;
    const double began = app.clock.now();
    try {
        for (std::size_t n = 1;; ++n) {
            if (setup.questions && static_cast<std::int64_t>(n) > *setup.questions) break;
            if (setup.minutes && app.clock.now() - began >= *setup.minutes * 60) break;
            const Next next =
                chooser.next(setup.started_at + (app.clock.now() - began), app.random);
            if (!next.pick) {
                play.end = next.end;
                switch (next.end) {
                    case SessionEnd::NothingLeft:
                        sc.line();
                        sc.line("No fact is left to ask.");
                        break;
                    case SessionEnd::TooFewFacts:
                        sc.line();
                        sc.line("Too few facts are left to space them out: the session ends here.");
                        break;
                    case SessionEnd::DoneForToday:
                        break;
                }
                break;
            }
            const FactMemory& state = chooser.fact(next.pick->fact);
            const std::optional<std::string> expected = fact_answer(state.fact);
            std::string head = "\nQuestion " + count_text(n);
            if (setup.questions) head += " of " + whole_text(whole_i64(*setup.questions));
            if (next.pick->kind == PickKind::Again) head += " (again)";
            sc.line(head + " :");
            CoachAnswer a = ask_fact(app, state, expected.value_or("?"), setup.bar);
            const FactAnswer answer{a.right,    a.seconds,
                                    a.thinking, setup.started_at + (app.clock.now() - began),
                                    setup.day,  setup.bar};
            const bool set_aside = chooser.answered(answer);
            a.fluent_after = fluent(chooser.fact(next.pick->fact).recent, setup.bar);
            const Fact fact = a.fact;
            const bool right = a.right;
            play.answers.push_back(std::move(a));
            if (!right) type_the_answer(app, fact, expected.value_or("?"));
            if (set_aside)
                sc.line("  " + fact_text(fact) + " is set aside for today: missed " +
                        count_text(setup.set_aside_at) + " times");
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
    sc.line("Right within bar   : " + sc.col(count_text(s.in_target), sc.pal.col_lime));
    sc.line("Right but slow     : " + sc.col(count_text(s.slow), sc.pal.col_yellow));
    sc.line("Wrong              : " + sc.col(count_text(s.wrong), sc.pal.col_red));
    sc.line("Median time        : " + seconds_text(s.median));
    // Where keys were timed (a terminal): the time to the first key, and from it to Enter.
    if (s.median_thinking && s.median_typing) {
        sc.line("Median thinking    : " + seconds_text(*s.median_thinking));
        sc.line("Median typing      : " + seconds_text(*s.median_typing));
    }
    sc.line("Fluent now         : " + count_text(s.fluent) + " of the " + facts_text(s.facts) +
            " asked (" + count_text(s.newly_fluent) + " newly)");
    sc.line("Due by tomorrow    : " + facts_text(s.due_tomorrow));
    sc.line("Due within a week  : " + facts_text(s.due_in_a_week));
    if (!s.slowest.empty()) sc.line("The slowest facts");
    for (const CoachAnswer& a : s.slowest)
        sc.line("  " + ljust(seconds_text(a.seconds), 7) + " " + fact_text(a.fact) + " = " +
                a.expected);
    sc.line(RULE);
}

}  // namespace numbrook
