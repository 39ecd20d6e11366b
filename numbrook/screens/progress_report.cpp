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
// The trend's bars, from the fastest game to the slowest.
constexpr std::array<std::string_view, 8> bars = {"\u2581", "\u2582", "\u2583", "\u2584",
                                                  "\u2585", "\u2586", "\u2587", "\u2588"};
constexpr std::array<std::string_view, 7> weekdays = {"Mon", "Tue", "Wed", "Thu",
                                                      "Fri", "Sat", "Sun"};

std::string count_text(std::int64_t n) {
    return whole_text(whole_i64(n));
}

std::string seconds_text(double s) {
    return format_sig(s, 3) + "s";
}

std::string percent_text(std::int64_t right, std::int64_t questions) {
    if (questions == 0) return "-";
    return format_sig(100.0 * static_cast<double>(right) / static_cast<double>(questions), 3) + "%";
}

// The text right-justified in width columns.
std::string rjust(const std::string& text, std::size_t width) {
    const std::string padded = ljust("", width > text.size() ? width - text.size() : 0);
    return padded + text;
}

// Monday 0 .. Sunday 6 of a day number (day 0 was a Thursday).
std::int64_t weekday_of(std::int64_t day) {
    return ((day + 3) % 7 + 7) % 7;
}

void draw_calendar(Screen& sc, const ProgressReport& rep) {
    sc.line("Questions a day, the last 12 weeks (to " + day_text(rep.today) + ")");
    std::int64_t busiest = 0;
    for (const DayFigures& d : rep.calendar) busiest = std::max(busiest, d.questions);
    // Columns are weeks from Monday; the first column starts on the first day's Monday.
    const std::int64_t first = rep.calendar.empty() ? rep.today : rep.calendar.front().day;
    const std::int64_t start = first - weekday_of(first);
    for (std::int64_t wd = 0; wd < 7; ++wd) {
        std::string row = "  " + std::string(weekdays[static_cast<std::size_t>(wd)]) + " ";
        for (std::int64_t day = start + wd; day <= rep.today; day += 7) {
            if (day < first) {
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
            " more (busiest day: " + count_text(busiest) + " questions)");
}

void draw_groups(Screen& sc, const ProgressReport& rep) {
    sc.line("Median time and accuracy");
    sc.line("  Operation   Questions    Median  Accuracy");
    for (const GroupFigures& g : rep.by_operation) {
        const std::string name = g.operation.empty() ? "( )" : g.operation;
        sc.line("  " + ljust(name, 10) + rjust(count_text(g.questions), 11) +
                rjust(seconds_text(g.median), 10) + rjust(percent_text(g.right, g.questions), 10));
    }
    if (!rep.by_digits.empty()) sc.line("  Digits");
    for (const GroupFigures& g : rep.by_digits)
        sc.line("  " + ljust(count_text(g.digits), 10) + rjust(count_text(g.questions), 11) +
                rjust(seconds_text(g.median), 10) + rjust(percent_text(g.right, g.questions), 10));
}

void draw_trend(Screen& sc, const ProgressReport& rep) {
    sc.line("Median time of the last " + count_text(static_cast<std::int64_t>(rep.trend.size())) +
            " games, oldest first");
    if (rep.trend.empty()) return;
    double lo = rep.trend.front().median, hi = lo;
    for (const TrendPoint& p : rep.trend) {
        lo = std::min(lo, p.median);
        hi = std::max(hi, p.median);
    }
    std::string line;
    for (const TrendPoint& p : rep.trend) {
        const double at = hi > lo ? (p.median - lo) / (hi - lo) : 0.5;
        line += bars[std::min<std::size_t>(7, static_cast<std::size_t>(at * 8))];
    }
    sc.line("  " + sc.col(line, sc.pal.col_skyblue) + "  " + seconds_text(lo) + " to " +
            seconds_text(hi) + ", last " + seconds_text(rep.trend.back().median));
}

void draw_bests(Screen& sc, const ProgressReport& rep) {
    sc.line("Personal bests by setup (rounds, range, operations, mode)");
    for (const SetupBests& b : rep.bests) {
        const HistorySetup& s = b.setup;
        sc.line("  " + one_line(s.rounds) + " rounds, " + one_line(s.range_lo) + " - " +
                one_line(s.range_hi) + ", " +
                (s.operations.empty() ? "none" : one_line(s.operations)) + ", " + one_line(s.mode) +
                ": " + count_text(b.games) + " games");
        std::string line = "    fastest median ";
        line += b.fastest_median ? sc.col(seconds_text(*b.fastest_median), sc.pal.col_lime) + " (" +
                                       day_text(b.fastest_day) + ")"
                                 : "-";
        line += ", best accuracy " + sc.col(adaptive_sig(b.best_accuracy) + "%", sc.pal.col_lime) +
                " (" + day_text(b.best_accuracy_day) + ")";
        sc.line(line);
    }
}

void draw_slowest(Screen& sc, const ProgressReport& rep) {
    sc.line("The slowest questions");
    for (const AnsweredQuestion& q : rep.slowest) {
        std::string line = "  " + rjust(seconds_text(q.seconds), 8) + "  " + one_line(q.question) +
                           " " +
                           sc.col(one_line(q.typed), q.right ? sc.pal.col_green : sc.pal.col_red);
        if (!q.right && q.expected) line += " (" + one_line(*q.expected) + ")";
        sc.line(line + "  " + day_text(q.day));
    }
}

void draw_missed(Screen& sc, const ProgressReport& rep) {
    sc.line("The questions missed most");
    for (const MissedQuestion& q : rep.most_missed)
        sc.line("  " + rjust(count_text(q.misses) + "x", 6) + "  " + one_line(q.question) +
                (q.expected ? one_line(*q.expected) : std::string("?")));
}

}  // namespace

void show_progress_report(Screen& sc, const ProgressReport& rep) {
    sc.open(rep.since ? "Progress since " + day_text(*rep.since) : std::string("Progress"));
    // Of the games, the coach sessions and the sprints, when there are any.
    std::string kinds;
    if (rep.coach_sessions > 0)
        kinds = count_text(rep.coach_sessions) + " coach session" +
                (rep.coach_sessions == 1 ? "" : "s");
    if (rep.sprint_sessions > 0)
        kinds += (kinds.empty() ? "" : ", ") + count_text(rep.sprint_sessions) + " sprint" +
                 (rep.sprint_sessions == 1 ? "" : "s");
    sc.line("Games played     : " + count_text(rep.games) +
            (kinds.empty() ? "" : " (" + kinds + ")"));
    sc.line("Questions played : " + count_text(rep.questions) + " (" + count_text(rep.right) +
            " right, " + percent_text(rep.right, rep.questions) + ")");
    sc.line();
    draw_calendar(sc, rep);
    sc.line();
    draw_groups(sc, rep);
    sc.line();
    draw_trend(sc, rep);
    sc.line();
    draw_bests(sc, rep);
    sc.line();
    draw_slowest(sc, rep);
    sc.line();
    draw_missed(sc, rep);
    sc.line(RULE);
}

}  // namespace numbrook
