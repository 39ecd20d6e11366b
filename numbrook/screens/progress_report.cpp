#include "numbrook/screens/progress_report.hpp"

#include <algorithm>
#include <array>
#include <string>

#include "numbrook/text/numbers.hpp"
#include "numbrook/text/terminal_text.hpp"

namespace numbrook {

namespace {

// The calendar's shades, from no question to the busiest day.
constexpr std::array<std::string_view, 5> shades = {"\u00b7", "\u2591", "\u2592", "\u2593",
                                                    "\u2588"};
// The speed chart's bars, from the fastest stretch to the slowest.
constexpr std::array<std::string_view, 8> bars = {"\u2581", "\u2582", "\u2583", "\u2584",
                                                  "\u2585", "\u2586", "\u2587", "\u2588"};
constexpr std::array<std::string_view, 7> weekdays = {"Mon", "Tue", "Wed", "Thu",
                                                      "Fri", "Sat", "Sun"};
constexpr std::array<std::string_view, 12> months = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                     "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// The width the report is laid out in: the terminal's, at most this; 80 elsewhere.
constexpr std::size_t widest = 100;
constexpr std::size_t not_a_terminal = 80;

// The text written, kept to be shown whole (or through the pager).
class Kept : public Console {
  public:
    void write(std::string_view text) override { text_.append(text); }
    std::optional<std::string> read_line() override { return std::nullopt; }
    const std::string& text() const { return text_; }

  private:
    std::string text_;
};

std::string count_text(std::int64_t n) {
    return whole_text(whole_i64(n));
}

// "1 game", "2 games".
std::string counted(std::int64_t n, std::string_view one, std::string_view many) {
    return count_text(n) + " " + std::string(n == 1 ? one : many);
}

std::string seconds_text(double s) {
    return fixed_text(s, 2) + "s";
}

std::string percent_text(double p) {
    return fixed_text(p, 1) + "%";
}

std::string share_text(std::int64_t part, std::int64_t whole) {
    if (whole == 0) return "-";
    return percent_text(100.0 * static_cast<double>(part) / static_cast<double>(whole));
}

// Columns of a text (its UTF-8 characters; the report's own texts hold no wide ones).
std::size_t columns_of(std::string_view text) {
    std::size_t n = 0;
    for (char c : text)
        if ((static_cast<unsigned char>(c) & 0xc0) != 0x80) ++n;
    return n;
}

// The text right-justified in width columns.
std::string rjust(const std::string& text, std::size_t width) {
    const std::size_t n = columns_of(text);
    return std::string(width > n ? width - n : 0, ' ') + text;
}

// The text cut to width columns, its end shown by "\u2026" where it was cut.
std::string fit(const std::string& text, std::size_t width) {
    if (columns_of(text) <= width) return text;
    std::string out;
    std::size_t n = 0;
    for (char c : text) {
        const bool starts = (static_cast<unsigned char>(c) & 0xc0) != 0x80;
        if (starts && ++n > (width > 0 ? width - 1 : 0)) break;
        out += c;
    }
    return out + "\u2026";
}

// A question without the game's " = ?? ", within one line.
std::string question_text(const std::string& question) {
    std::string_view q = question;
    if (q.ends_with(" = ?? ")) q.remove_suffix(6);
    return one_line(q);
}

// Monday 0 .. Sunday 6 of a day number (day 0 was a Thursday).
std::int64_t weekday_of(std::int64_t day) {
    return ((day + 3) % 7 + 7) % 7;
}

// The mark and colour of a fact's state: distinct without colour too.
std::string_view mark_of(Fluency f) {
    switch (f) {
        case Fluency::Fluent:
            return "\u25cf";
        case Fluency::RightButSlow:
            return "\u25cb";
        case Fluency::MissedLately:
            return "\u2717";
        case Fluency::NotMet:
            return "\u00b7";
    }
    return "\u00b7";
}

std::string mark(const Screen& sc, Fluency f) {
    switch (f) {
        case Fluency::Fluent:
            return sc.col(mark_of(f), sc.pal.col_lime);
        case Fluency::RightButSlow:
            return sc.col(mark_of(f), sc.pal.col_yellow);
        case Fluency::MissedLately:
            return sc.col(mark_of(f), sc.pal.col_red);
        case Fluency::NotMet:
            return sc.col(mark_of(f), sc.pal.col_grey);
    }
    return std::string(mark_of(f));
}

// Lines of parts joined by `between`, each line within width; the lines after the first begin
// with blanks as wide as the lead.
void wrapped(Screen& sc, const std::string& lead, const std::vector<std::string>& parts,
             std::size_t width, std::string_view between = "  ") {
    std::string line = lead;
    bool first = true;
    for (const std::string& p : parts) {
        if (!first && columns_of(line) + between.size() + columns_of(p) > width) {
            sc.line(line);
            line = std::string(columns_of(lead), ' ');
            first = true;
        }
        line += (first ? "" : std::string(between)) + p;
        first = false;
    }
    sc.line(line);
}

void draw_headline(Screen& sc, const ProgressReport& rep, std::size_t width) {
    // By kind, when any is not a classic game.
    std::vector<std::string> kinds;
    if (rep.sessions.coach > 0 || rep.sessions.sprint > 0) {
        if (rep.sessions.classic > 0)
            kinds.push_back(counted(rep.sessions.classic, "classic game", "classic games"));
        if (rep.sessions.coach > 0)
            kinds.push_back(counted(rep.sessions.coach, "coach session", "coach sessions"));
        if (rep.sessions.sprint > 0)
            kinds.push_back(counted(rep.sessions.sprint, "sprint", "sprints"));
    }
    const std::string games = "Games played     : " + count_text(rep.games);
    for (std::size_t i = 0; i < kinds.size(); ++i)
        kinds[i] = (i == 0 ? "(" : "") + kinds[i] + (i + 1 == kinds.size() ? ")" : ",");
    if (kinds.empty())
        sc.line(games);
    else
        wrapped(sc, games + " ", kinds, width, " ");
    sc.line("Questions played : " + count_text(rep.questions) + " (" + count_text(rep.right) +
            " right, " + share_text(rep.right, rep.questions) + ")");
    sc.line("Days in a row    : " + counted(rep.streak, "day", "days"));
    if (rep.fluency.empty()) return;
    sc.line("Facts due today  : " + count_text(rep.facts_due) + " (of the maps below)");
    std::vector<std::string> scores;
    for (const FluencyMap& m : rep.fluency)
        if (m.size() > 0)
            scores.push_back(one_line(m.operation) + " " + share_text(m.fluent, m.size()) + " (" +
                             count_text(m.fluent) + " of " + count_text(m.size()) + ")");
    if (!scores.empty()) wrapped(sc, "Fluent facts     : ", scores, width);
}

// What the rows and columns of a map are.
std::string axes_of(const std::string& op) {
    if (op == "-") return "rows a - b, columns b of a - b";
    if (op == "\u00f7") return "rows a \u00f7 b, columns b of a \u00f7 b";
    return "rows a, columns b of a " + one_line(op) + " b";
}

void draw_map(Screen& sc, const FluencyMap& m) {
    sc.line("Fluency of " + one_line(m.operation) + " (" + axes_of(m.operation) + "):");
    sc.line("  " + mark(sc, Fluency::Fluent) + " fluent  " + mark(sc, Fluency::RightButSlow) +
            " right but slow  " + mark(sc, Fluency::MissedLately) + " missed lately  " +
            mark(sc, Fluency::NotMet) + " not met");
    if (!m.columns.empty()) {
        std::string head = "      ";
        for (std::int64_t c : m.columns) head += rjust(count_text(c), 3);
        sc.line(head);
        for (std::size_t r = 0; r < m.rows.size(); ++r) {
            std::string line = rjust(count_text(m.rows[r]), 4) + "  ";
            for (std::size_t c = 0; c < m.columns.size(); ++c)
                line += "  " + mark(sc, m.cells[r * m.columns.size() + c]);
            sc.line(line);
        }
    }
    if (m.beyond_met > 0)
        sc.line("  Other facts of numbers up to 99: " + count_text(m.beyond_met) + " met");
}

void draw_speed(Screen& sc, const ProgressReport& rep, std::size_t width) {
    if (rep.speed.empty()) return;
    sc.line(std::string("Speed: median of right answers a ") + stretch_name(rep.stretch) +
            ", lower is faster");
    // Room for the label and the first and last medians.
    const std::size_t room = width > 30 ? width - 28 : 2;
    std::size_t drawn = 0;
    for (const SpeedSeries& s : rep.speed) {
        const std::size_t skip = s.points.size() > room ? s.points.size() - room : 0;
        std::optional<double> lo, hi, first, last;
        for (std::size_t i = skip; i < s.points.size(); ++i)
            if (const std::optional<double> m = s.points[i].median) {
                lo = lo ? std::min(*lo, *m) : *m;
                hi = hi ? std::max(*hi, *m) : *m;
                if (!first) first = m;
                last = m;
            }
        std::string line;
        for (std::size_t i = skip; i < s.points.size(); ++i) {
            const std::optional<double> m = s.points[i].median;
            if (!m) {
                line += " ";
                continue;
            }
            const double at = *hi > *lo ? (*m - *lo) / (*hi - *lo) : 0.5;
            line += bars[std::min<std::size_t>(7, static_cast<std::size_t>(at * 8))];
        }
        drawn = s.points.size() - skip;
        if (!first) continue;
        sc.line("  " + rjust(one_line(s.operation), 2) + "  " + sc.col(line, sc.pal.col_skyblue) +
                "  " + seconds_text(*first) + " to " + seconds_text(*last));
    }
    const SpeedSeries& any = rep.speed.front();
    const std::size_t skip = any.points.size() - drawn;
    const std::string from = day_text(any.points[skip].day), to = day_text(any.points.back().day);
    if (drawn >= from.size() + to.size() + 2)
        sc.line("      " + from + std::string(drawn - from.size() - to.size(), ' ') + to);
    else
        sc.line("      from " + from + " to " + to);
}

void draw_calendar(Screen& sc, const ProgressReport& rep) {
    sc.line("Questions a day, the last 12 weeks (to " + day_text(rep.today) + ")");
    std::int64_t busiest = 0;
    for (const DayFigures& d : rep.calendar) busiest = std::max(busiest, d.questions);
    // Columns are whole weeks from Monday, from the first Monday of the days kept on, so that
    // every row starts in the first column.
    const std::int64_t first = rep.calendar.empty() ? rep.today : rep.calendar.front().day;
    const std::int64_t start = first + (7 - weekday_of(first)) % 7;
    // The months, named over the week that holds their first day.
    std::string names = "      ";
    for (std::int64_t week = start; week <= rep.today; week += 7) {
        const std::size_t column = static_cast<std::size_t>((week - start) / 7);
        for (std::int64_t d = week; d < week + 7; ++d)
            if (d <= rep.today && civil_date(d).day == 1 && columns_of(names) <= 6 + column) {
                names += std::string(6 + column - columns_of(names), ' ');
                names += months[static_cast<std::size_t>(civil_date(d).month - 1)];
            }
    }
    sc.line(names);
    for (std::int64_t wd = 0; wd < 7; ++wd) {
        std::string row = "  " + std::string(weekdays[static_cast<std::size_t>(wd)]) + " ";
        for (std::int64_t day = start + wd; day <= rep.today + 6 - weekday_of(rep.today);
             day += 7) {
            if (day > rep.today) {
                row += " ";
                continue;
            }
            const std::int64_t q = rep.calendar[static_cast<std::size_t>(day - first)].questions;
            // Shades 1..4 by quarters of the busiest day; 0 for a day without questions.
            const std::size_t shade =
                q == 0 ? 0 : static_cast<std::size_t>(1 + (4 * q - 1) / busiest);
            row += q == 0 ? sc.col(shades[0], sc.pal.col_grey)
                          : sc.col(shades[shade], sc.pal.col_green);
        }
        sc.line(row);
    }
    sc.line("      less " +
            sc.col(std::string(shades[1]) + std::string(shades[2]) + std::string(shades[3]) +
                       std::string(shades[4]),
                   sc.pal.col_green) +
            " more (busiest day: " + counted(busiest, "question", "questions") + ")");
}

void draw_groups(Screen& sc, const ProgressReport& rep) {
    sc.line("Median time of right answers, and accuracy");
    sc.line("  Operation    Questions    Median  Accuracy");
    const auto row = [&](const std::string& name, const GroupFigures& g) {
        sc.line("  " + ljust(name, 10) + rjust(count_text(g.questions), 12) +
                rjust(g.right_median ? seconds_text(*g.right_median) : "-", 10) +
                rjust(share_text(g.right, g.questions), 10));
    };
    for (const GroupFigures& g : rep.by_operation)
        row(g.operation.empty() ? "( )" : g.operation, g);
    if (!rep.by_digits.empty()) sc.line("  Digits of the larger operand");
    for (const GroupFigures& g : rep.by_digits) row(counted(g.digits, "digit", "digits"), g);
}

std::string setup_text(const HistorySetup& s) {
    return one_line(s.rounds) + " rounds, " + one_line(s.range_lo) + " - " + one_line(s.range_hi) +
           ", " + (s.operations.empty() ? "none" : one_line(s.operations)) + ", " +
           one_line(s.mode);
}

// A sprint setup's best score and each day's best.
template <class On>
void draw_scores(Screen& sc, const SetupBests& b, const On& on) {
    std::string scores = "    best score ";
    scores += b.best_score
                  ? sc.col(count_text(*b.best_score), sc.pal.col_lime) + on(b.best_score_day)
                  : "-";
    if (!b.scores.empty()) {
        std::int64_t lo = b.scores.front().score, hi = lo;
        for (const ScorePoint& p : b.scores) {
            lo = std::min(lo, p.score);
            hi = std::max(hi, p.score);
        }
        std::string trend;
        for (const ScorePoint& p : b.scores) {
            const double at =
                hi > lo ? static_cast<double>(p.score - lo) / static_cast<double>(hi - lo) : 0.5;
            trend += bars[std::min<std::size_t>(7, static_cast<std::size_t>(at * 8))];
        }
        scores += ", each day's best " + sc.col(trend, sc.pal.col_skyblue);
    }
    sc.line(scores);
}

// A sprint's setup: its seconds (in the setup's rounds), operations and range.
std::string sprint_text(const HistorySetup& s) {
    std::string text = "Sprint of " + one_line(s.rounds) + " s, " + one_line(s.operations);
    if (!s.range_lo.empty()) text += ", " + one_line(s.range_lo) + " - " + one_line(s.range_hi);
    return text;
}

void draw_bests(Screen& sc, const ProgressReport& rep, std::size_t width) {
    sc.line("Personal bests by setup, from the games that count");
    sc.line("(every round answered and at least 80% right)");
    for (const SetupBests& b : rep.bests) {
        const bool sprint = b.kind == SessionKind::Sprint;
        sc.line(fit(
            "  " + (sprint ? sprint_text(b.setup) : setup_text(b.setup)) + ": " +
                (sprint ? counted(b.games, "race", "races") : counted(b.games, "game", "games")),
            width));
        const auto on = [](std::int64_t day) { return " (" + day_text(day) + ")"; };
        if (sprint) {
            draw_scores(sc, b, on);
            continue;
        }
        sc.line("    fastest median " +
                (b.fastest_median
                     ? sc.col(seconds_text(*b.fastest_median), sc.pal.col_lime) + on(b.fastest_day)
                     : std::string("-")));
        sc.line("    best accuracy  " +
                (b.best_accuracy ? sc.col(percent_text(*b.best_accuracy), sc.pal.col_lime) +
                                       on(b.best_accuracy_day)
                                 : std::string("-")));
    }
}

void draw_slowest(Screen& sc, const ProgressReport& rep, std::size_t width) {
    sc.line("The slowest questions, each once, by its slowest time;");
    sc.line("with how often it was among a day's 10 slowest");
    for (const AnsweredQuestion& q : rep.slowest) {
        const std::string asked = question_text(q.question) + " = ", typed = one_line(q.typed);
        const std::string expected =
            !q.right && q.expected ? " (" + one_line(*q.expected) + ")" : std::string();
        // The question and its answer within the width (coloured when whole), then what fits
        // of the rest.
        const std::size_t room = width > 24 ? width - 24 : 8;
        std::string line = "  " + rjust(seconds_text(q.seconds), 8) + "  ";
        std::size_t shown = columns_of(line);
        const std::string plain = asked + typed + expected;
        if (columns_of(plain) <= room) {
            line += asked + sc.col(typed, q.right ? sc.pal.col_green : sc.pal.col_red) + expected;
            shown += columns_of(plain);
        } else {
            line += fit(plain, room);
            shown += room;
        }
        std::string often = counted(q.answers, "time", "times");
        if (q.answers > 1) often += ", median " + seconds_text(q.median);
        if (shown + 2 + columns_of(often) <= width) {
            line += "  " + often;
            shown += 2 + columns_of(often);
        }
        if (shown + 12 <= width) line += "  " + day_text(q.day);
        sc.line(line);
    }
}

void draw_missed(Screen& sc, const ProgressReport& rep, std::size_t width) {
    sc.line("The questions missed most, each once: the times missed");
    for (const MissedQuestion& q : rep.most_missed)
        sc.line(fit("  " + rjust(count_text(q.misses) + "x", 6) + "  " + question_text(q.question) +
                        " = " + (q.expected ? one_line(*q.expected) : std::string("?")),
                    width));
}

void draw(Screen& sc, const ProgressReport& rep, std::size_t width) {
    sc.open(rep.since ? "Progress since " + day_text(*rep.since) : std::string("Progress"));
    draw_headline(sc, rep, width);
    // The map of the operation practised most first; the others after the first screen.
    const FluencyMap* most = nullptr;
    std::int64_t most_questions = -1;
    for (const FluencyMap& m : rep.fluency) {
        std::int64_t n = 0;
        for (const GroupFigures& g : rep.by_operation)
            if (g.operation == m.operation) n = g.questions;
        if (m.size() > 0 && n > most_questions) {
            most = &m;
            most_questions = n;
        }
    }
    if (most != nullptr) {
        sc.line();
        draw_map(sc, *most);
    }
    if (!rep.speed.empty()) {
        sc.line();
        draw_speed(sc, rep, width);
    }
    sc.line();
    draw_calendar(sc, rep);
    sc.line();
    draw_groups(sc, rep);
    for (const FluencyMap& m : rep.fluency) {
        if (&m == most) continue;
        sc.line();
        draw_map(sc, m);
    }
    sc.line();
    draw_bests(sc, rep, width);
    sc.line();
    draw_slowest(sc, rep, width);
    sc.line();
    draw_missed(sc, rep, width);
    sc.line(RULE);
}

}  // namespace

void show_progress_report(Screen& sc, const ProgressReport& rep) {
    const std::optional<Console::Size> size = sc.console.screen_size();
    const std::size_t width = size ? std::min(size->columns, widest) : not_a_terminal;
    Kept kept;
    Screen drawn{kept, sc.setting, sc.pal};
    draw(drawn, rep, width);
    const std::string& text = kept.text();
    const auto lines = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
    if (size && lines >= size->rows && sc.console.page(text)) return;
    sc.console.write(text);
}

}  // namespace numbrook
