#include "numbrook/screens/sprint_race.hpp"

#include <cmath>
#include <memory>

#include "numbrook/game/coach_answer.hpp"
#include "numbrook/game/question.hpp"
#include "numbrook/text/numbers.hpp"
#include "numbrook/text/utf8.hpp"

namespace numbrook {

namespace {

// The last seconds of a race, when the time left shows in yellow.
constexpr std::int64_t closing_seconds = 10;
// After the end is shown, keys are dropped this long: an Enter meant for the last question
// never starts the next race.
constexpr double end_grace_seconds = 0.5;
// The longest wait for the key that races again or leaves (then it waits again).
constexpr double choice_wait_seconds = 3600;

std::string count_text(std::int64_t n) {
    return whole_text(whole_i64(n));
}

// Seconds to the hundredth: "1.25s", "3.0s".
std::string seconds_text(double s) {
    return float_text(round2(s)) + "s";
}

// A race in progress: its clock, its question and the line it draws.
class Race {
  public:
    Race(App& app, const SprintSetup& setup, Random& draws, SprintRace& race)
        : app_(app), sc_(app.screen()), setup_(setup), draws_(draws), race_(race) {
        width_ = count_text(setup.seconds).size();
    }
    // At a terminal: keys as they come, the line drawn again at each and every second.
    void with_keys(KeyLine& keys);
    // From a pipe: one line an answer, the line written before each.
    void with_lines();

  private:
    // Seconds raced so far, the stops left out: one reading of the clock.
    double elapsed() const { return app_.clock.now() - start_ - paused_; }
    double length() const { return static_cast<double>(setup_.seconds); }
    // The time left at `at` as shown: in whole seconds, rounded up.
    std::int64_t shown_left(double at) const {
        const double left = length() - at;
        return left > 0 ? static_cast<std::int64_t>(std::ceil(left)) : 0;
    }
    void begin();
    // Records the line typed as an answer given at `at`, right or a miss.
    void answer(bool right, double at);
    // The race's line at `at`: the time left, the score (and the misses), the question and
    // the typed text after it. At a terminal it is drawn over the one before.
    void draw(bool over, double at);

    App& app_;
    Screen sc_;
    const SprintSetup& setup_;
    Random& draws_;
    SprintRace& race_;
    std::size_t width_ = 0;  // the digits of the race's seconds: the time left's column
    double start_ = 0, paused_ = 0;
    SprintQuestion question_;
    std::size_t number_ = 0;  // of the question, from 0
    std::string typed_;
    double asked_at_ = 0;              // when the question was shown or the last miss cleared
    std::optional<double> first_key_;  // when the first key of the line came
    std::int64_t shown_left_ = -1;     // the time left drawn last, in whole seconds
    std::size_t drawn_ = 0;            // the columns of the line drawn last
    std::string text_, plain_;
};

void Race::begin() {
    start_ = app_.clock.now();
    question_ = draw_sprint_question(setup_, draws_);
}

void Race::answer(bool right, double at) {
    SprintAnswer a;
    a.question = number_;
    a.fact = question_.fact;
    a.expected = question_.answer;
    a.typed = typed_;
    a.right = right;
    a.seconds = at - asked_at_;
    if (first_key_) a.thinking = *first_key_ - asked_at_;
    race_.answers.push_back(std::move(a));
    if (right) {
        const Fact previous = question_.fact;
        question_ = draw_sprint_question(setup_, draws_, &previous);
        ++number_;
    }
    typed_.clear();
    first_key_.reset();
    asked_at_ = at;
}

void Race::draw(bool over, double at) {
    shown_left_ = shown_left(at);
    std::string time = count_text(shown_left_);
    if (time.size() < width_) time.insert(0, width_ - time.size(), ' ');
    const std::string score = count_text(race_.score());
    const std::int64_t misses = race_.misses();
    const std::string question = fact_text(question_.fact) + " = ";
    // What the line shows, and the same with its colours.
    plain_ = "Time left " + time + " s   Score " + score;
    text_ = "Time left " +
            (shown_left_ <= closing_seconds ? sc_.col(time, app_.pal.col_yellow) : time) +
            " s   Score " + sc_.col(score, app_.pal.col_lime);
    if (misses > 0) {
        const std::string missed = count_text(misses);
        plain_ += "   Missed " + missed;
        text_ += "   Missed " + sc_.col(missed, app_.pal.col_red);
    }
    plain_ += "   " + question + typed_;
    text_ += "   " + question + typed_;
    if (!over) {
        sc_.write(text_);
        return;
    }
    // Back to the line's start, and blanks over what the longer line before left, then back
    // to the end of what is typed: no control sequence, so a dumb terminal shows it too.
    const std::size_t columns = utf8_length(plain_);
    std::string out = "\r" + text_;
    if (columns < drawn_) {
        out.append(drawn_ - columns, ' ');
        out.append(drawn_ - columns, '\b');
    }
    drawn_ = columns;
    sc_.write(out);
}

void Race::with_keys(KeyLine& keys) {
    begin();
    double at = elapsed();
    draw(true, at);
    for (;;) {
        if (at >= length()) {
            race_.finished = true;
            break;
        }
        // Up to the moment the time left shown changes.
        const double left = length() - at;
        const double wait = left - static_cast<double>(shown_left(at) - 1);
        const KeyLineStep step = keys.next(typed_, wait);
        at = elapsed();
        if (step.event == KeyLineEvent::Resumed) {
            // The time stood still while the program was stopped.
            paused_ += step.stopped;
            at -= step.stopped;
            draw(true, at);
            continue;
        }
        if (at >= length()) {
            race_.finished = true;  // a key after the time ran out counts for nothing
            break;
        }
        switch (step.event) {
            case KeyLineEvent::Changed:
                if (!first_key_) first_key_ = at;
                if (answer_matches(typed_, question_.answer)) answer(true, at);
                draw(true, at);
                break;
            case KeyLineEvent::Enter:
                // Enter on nothing is no answer; there is no skipping.
                if (blank_answer(typed_)) break;
                answer(false, at);
                draw(true, at);
                break;
            case KeyLineEvent::Timeout:
                if (shown_left(at) != shown_left_) draw(true, at);
                break;
            case KeyLineEvent::Resumed:
                break;
            case KeyLineEvent::Ended:
                race_.raced = at;
                sc_.line();
                return;
        }
    }
    race_.raced = length();
    typed_.clear();
    draw(true, length());
    sc_.line();
}

void Race::with_lines() {
    begin();
    double at = elapsed();
    for (;;) {
        if (at >= length()) {
            race_.finished = true;
            break;
        }
        draw(false, at);
        std::optional<std::string> line = app_.console.read_line();
        at = elapsed();
        if (!line) {
            race_.raced = std::min(at, length());
            sc_.line();
            return;
        }
        if (at >= length()) {
            race_.finished = true;  // a line after the time ran out counts for nothing
            break;
        }
        if (blank_answer(*line)) continue;
        typed_ = std::move(*line);
        answer(answer_matches(typed_, question_.answer), at);
    }
    race_.raced = length();
    sc_.line();
}

}  // namespace

SprintRace run_sprint_race(App& app, const SprintSetup& setup, Random& draws, bool daily,
                           const std::string& date) {
    SprintRace race;
    race.setup = setup;
    race.daily = daily;
    race.date = date;
    Race r(app, setup, draws, race);
    if (const std::unique_ptr<KeyLine> keys = app.console.key_line())
        r.with_keys(*keys);
    else
        r.with_lines();
    return race;
}

void show_sprint_end(App& app, const SprintRace& race, const SprintBests& before) {
    Screen sc = app.screen();
    const SprintFigures f = sprint_figures(race);
    const SprintBests after = with_race(before, race);
    sc.open(race.finished ? "Sprint: time is up" : "Sprint: ended early");
    sc.line("Setup            : " + sprint_setup_text(race.setup) + (race.daily ? ", daily" : ""));
    sc.line("Score            : " + sc.col(count_text(f.score), app.pal.col_lime));
    sc.line("Misses           : " + sc.col(count_text(f.misses), app.pal.col_red));
    const std::string new_best = "  " + sc.col("New best!", app.pal.col_yellow);
    // A best as shown: its score, and its date where asked.
    const auto shown = [](const std::optional<SprintBest>& b, bool with_date) {
        if (!b) return std::string("none yet");
        return count_text(b->score) + (with_date ? " on " + b->date : "");
    };
    const bool beat_setup = after.setup != before.setup;
    std::string setup_line = "Best, this setup : " + shown(after.setup, !beat_setup);
    if (beat_setup) {
        setup_line += new_best;
        if (before.setup) setup_line += " (was " + shown(before.setup, true) + ")";
    }
    sc.line(setup_line);
    const std::optional<SprintBest> today_before =
        before.today && before.today->date == race.date ? before.today : std::nullopt;
    const bool beat_today = after.today != today_before;
    sc.line(
        "Best today       : " + shown(after.today, false) +
        (beat_today && !beat_setup ? "  " + sc.col("New best today!", app.pal.col_yellow) : ""));
    if (!race.finished) sc.line("Ended early: no best is set.");
    sc.line("Answers a minute : " + float_text(std::round(f.per_minute * 10) / 10));
    if (!f.medians.empty()) {
        std::string medians;
        for (const auto& [op, seconds] : f.medians) {
            if (!medians.empty()) medians += "   ";
            medians += std::string(shown_sign(op)) + " " + seconds_text(seconds);
        }
        sc.line("Median time      : " + medians);
    }
    if (!f.slowest.empty()) sc.line("The slowest questions");
    for (const SprintSlowQuestion& q : f.slowest) {
        std::string l =
            "  " + ljust(seconds_text(q.seconds), 7) + " " + fact_text(q.fact) + " = " + q.answer;
        if (q.misses > 0)
            l += " (" + count_text(q.misses) + (q.misses == 1 ? " miss)" : " misses)");
        sc.line(l);
    }
    if (race.daily) sc.line(sprint_share_line(race));
    sc.line(RULE);
}

bool sprint_again(App& app) {
    Screen sc = app.screen();
    // Keys typed as the time ran out are no choice: the choice is asked once they are dropped.
    app.clock.sleep(end_grace_seconds);
    const std::unique_ptr<KeyLine> keys = app.console.key_line();
    sc.line("[r] Race again   [q] Leave");
    sc.write(">> ");
    if (keys) {
        std::string typed;
        for (;;) {
            const KeyLineStep step = keys->next(typed, choice_wait_seconds);
            switch (step.event) {
                case KeyLineEvent::Changed:
                    if (typed == "r" || typed == "q") {
                        sc.line(typed);
                        return typed == "r";
                    }
                    typed.clear();
                    break;
                case KeyLineEvent::Enter:
                    sc.line();
                    return true;
                case KeyLineEvent::Timeout:
                    break;
                case KeyLineEvent::Resumed:
                    sc.write(">> ");
                    break;
                case KeyLineEvent::Ended:
                    sc.line();
                    return false;
            }
        }
    }
    for (;;) {
        const std::optional<std::string> line = app.console.read_line();
        if (!line) {
            sc.line();
            return false;
        }
        if (*line == "q") return false;
        if (line->empty() || *line == "r") return true;
        sc.line(invalid_input);
        sc.write(">> ");
    }
}

}  // namespace numbrook
