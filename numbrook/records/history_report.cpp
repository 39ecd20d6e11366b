#include "numbrook/records/history_report.hpp"

#include <algorithm>
#include <charconv>
#include <limits>
#include <map>
#include <tuple>

#include "numbrook/text/numbers.hpp"

namespace numbrook {

namespace {

// A query of the whole history's summaries and the same for a period (?2: its first day),
// read from the summaries by day, giving the same columns.
struct Source {
    const char* whole;
    const char* period;
};

// The slowest answers, a few times more than listed so that each question is named once:
// session, number.
const Source slow_rows = {
    "SELECT session_id, number FROM day_slowest ORDER BY seconds DESC, session_id, number "
    "LIMIT 60",
    "SELECT session_id, number FROM day_slowest WHERE day >= ?2 "
    "ORDER BY seconds DESC, session_id, number LIMIT 60"};

// The questions missed most: question, expected answer (of the latest miss), misses.
const Source miss_rows = {
    "SELECT question, expected, misses FROM misses ORDER BY misses DESC, last_session DESC "
    "LIMIT 10",
    "SELECT question, expected, sum(misses) AS n, max(last_session) AS last FROM day_missed "
    "WHERE day >= ?2 GROUP BY question ORDER BY n DESC, last DESC LIMIT 10"};

const char* const operation_order[] = {"+", "-", "x", "\u00f7", ""};
const char* const fact_operations[] = {"+", "-", "x", "\u00f7"};

constexpr std::int64_t lowest = std::numeric_limits<std::int64_t>::min();

class Reader {
  public:
    Reader(History& h, const ReportAsk& ask, std::int64_t version)
        : db_(h.database()), ask_(ask), version_(version) {}

    // Prepares the source's query for the report's period.
    Result<sql::Statement> prepare(const Source& src) {
        Result<sql::Statement> st = db_.prepare(ask_.since ? src.period : src.whole);
        if (st && ask_.since) st->bind(2, *ask_.since);
        return st;
    }
    Result<sql::Statement> prepare(const std::string& text) { return db_.prepare(text); }
    // The first day counted: the period's, or the lowest there is.
    std::int64_t first_day() const { return ask_.since.value_or(lowest); }
    // A bound on played_at a little before the first day in any zone (so that the index on
    // played_at serves): local days run from 14 hours behind UTC to 14 ahead.
    std::int64_t first_played_at() const { return ask_.since ? (*ask_.since - 2) * 86400 : lowest; }
    const ReportAsk& ask() const { return ask_; }
    // The file's schema version (the report reads older ones too).
    std::int64_t version() const { return version_; }

  private:
    sql::Database& db_;
    const ReportAsk& ask_;
    std::int64_t version_;
};

// The failure of a step of the report, or ok.
Status status_of(Result<bool>&& row) {
    if (!row) return std::move(row).failure();
    return {};
}

std::optional<std::string> optional_text(const sql::Statement& st, int column) {
    if (st.is_null(column)) return std::nullopt;
    return std::string(st.text(column));
}

// Monday 0 .. Sunday 6 of a day number (day 0 was a Thursday).
std::int64_t weekday_of(std::int64_t day) {
    return ((day + 3) % 7 + 7) % 7;
}

Status read_counts(Reader& rd, ProgressReport& rep) {
    Result<sql::Statement> st = rd.prepare(
        "SELECT kind, sum(sessions), sum(questions), sum(right) FROM day_sessions "
        "WHERE day >= ? GROUP BY kind");
    if (!st) return std::move(st).failure();
    st->bind(1, rd.first_day());
    Result<bool> row = st->step();
    for (; row && *row; row = st->step()) {
        const std::int64_t n = st->int64(1);
        rep.games += n;
        rep.questions += st->int64(2);
        rep.right += st->int64(3);
        switch (session_kind_of(st->text(0)).value_or(SessionKind::Classic)) {
            case SessionKind::Classic:
                rep.sessions.classic += n;
                break;
            case SessionKind::Coach:
                rep.sessions.coach += n;
                break;
            case SessionKind::Sprint:
                rep.sessions.sprint += n;
                break;
        }
    }
    rep.coach_sessions = rep.sessions.coach;
    rep.sprint_sessions = rep.sessions.sprint;
    return status_of(std::move(row));
}

Status read_calendar(Reader& rd, ProgressReport& rep) {
    const std::int64_t first = rep.today - calendar_days + 1;
    for (std::int64_t d = first; d <= rep.today; ++d) rep.calendar.push_back({d, 0, 0});
    Result<sql::Statement> st = rd.prepare(
        "SELECT day, sum(sessions), sum(questions) FROM day_sessions WHERE day BETWEEN ? AND ? "
        "AND day >= ? GROUP BY day");
    if (!st) return std::move(st).failure();
    st->bind(1, first).bind(2, rep.today).bind(3, rd.first_day());
    Result<bool> row = st->step();
    for (; row && *row; row = st->step()) {
        DayFigures& d = rep.calendar[static_cast<std::size_t>(st->int64(0) - first)];
        d.games = st->int64(1);
        d.questions = st->int64(2);
    }
    return status_of(std::move(row));
}

// The days in a row with a session, up to today: counted from today when it has one, else
// from the day before (today is not over).
Status read_streak(Reader& rd, ProgressReport& rep) {
    Result<sql::Statement> st = rd.prepare(
        "SELECT DISTINCT day FROM day_sessions WHERE day <= ? AND sessions > 0 ORDER BY day DESC");
    if (!st) return std::move(st).failure();
    st->bind(1, rep.today);
    std::optional<std::int64_t> next;
    Result<bool> row = st->step();
    for (; row && *row; row = st->step()) {
        const std::int64_t day = st->int64(0);
        if (!next) {
            if (day < rep.today - 1) break;
        } else if (day != *next - 1) {
            break;
        }
        next = day;
        ++rep.streak;
    }
    return status_of(std::move(row));
}

using TimesByGroup = std::map<std::pair<std::string, std::int64_t>, TimeHistogram>;

// Adds the counts of the bins of one span starting in [from, to).
Status add_bins(
    Reader& rd, TimeSpan span, std::int64_t from, std::int64_t to,
    const std::function<void(std::int64_t, std::string, std::int64_t, const TimeHistogram&)>& use) {
    if (from >= to) return {};
    Result<sql::Statement> st = rd.prepare(
        "SELECT start, operation, digits, times FROM time_bins WHERE span = ? AND start >= ? AND "
        "start < ?");
    if (!st) return std::move(st).failure();
    st->bind(1, std::int64_t{static_cast<int>(span)}).bind(2, from).bind(3, to);
    Result<bool> row = st->step();
    for (; row && *row; row = st->step()) {
        Result<TimeHistogram> h = TimeHistogram::decode(st->blob(3));
        if (!h) return std::move(h).failure();
        use(st->int64(0), std::string(st->text(1)), st->int64(2), *h);
    }
    return status_of(std::move(row));
}

// The first day of the next month, and of the next year.
std::int64_t next_month(std::int64_t day) {
    return month_start(month_start(day) + 31);
}
std::int64_t next_year(std::int64_t day) {
    return day_number(static_cast<int>(civil_date(day).year) + 1, 1, 1);
}

// The counts of times of each operation and size on or after the first day: the days up to
// the next month, the months up to the next year, then whole years.
Result<TimesByGroup> period_times(Reader& rd) {
    TimesByGroup times;
    const auto add = [&times](std::int64_t, std::string op, std::int64_t digits,
                              const TimeHistogram& h) {
        times[{std::move(op), digits}].merge(h);
    };
    const std::int64_t day = rd.first_day();
    std::int64_t month = day, year = day;
    if (day != lowest) {
        month = month_start(day) == day ? day : next_month(day);
        year = year_start(day) == day ? day : next_year(day);
    }
    const std::tuple<TimeSpan, std::int64_t, std::int64_t> ranges[] = {
        {TimeSpan::Day, day, month},
        {TimeSpan::Month, month, year},
        {TimeSpan::Year, year, std::numeric_limits<std::int64_t>::max()}};
    for (const auto& [span, from, to] : ranges)
        if (Status s = add_bins(rd, span, from, to, add); !s) return std::move(s).failure();
    return times;
}

Status read_times(Reader& rd, ProgressReport& rep) {
    Result<TimesByGroup> times = period_times(rd);
    if (!times) return std::move(times).failure();
    std::map<std::string, TimeHistogram> by_op;
    std::map<std::int64_t, TimeHistogram> by_digits;
    for (const auto& [key, h] : *times) {
        by_op[key.first].merge(h);
        if (!key.first.empty()) by_digits[key.second].merge(h);
    }
    const auto figures = [](std::string op, std::int64_t digits, const TimeHistogram& t) {
        return GroupFigures{std::move(op),          digits,          t.questions(), t.right(),
                            t.median().value_or(0), t.right_median()};
    };
    for (const char* op : operation_order)
        if (auto it = by_op.find(op); it != by_op.end())
            rep.by_operation.push_back(figures(op, 0, it->second));
    for (const auto& [digits, t] : by_digits) rep.by_digits.push_back(figures("", digits, t));
    return {};
}

// The first day of the history's sessions counted, or nothing without one.
Result<std::optional<std::int64_t>> first_played(Reader& rd) {
    Result<sql::Statement> st = rd.prepare("SELECT min(day) FROM day_sessions WHERE day >= ?");
    if (!st) return std::move(st).failure();
    st->bind(1, rd.first_day());
    const Result<bool> row = st->step();
    if (!row) return row.failure();
    if (!*row || st->is_null(0)) return std::optional<std::int64_t>();
    return std::optional<std::int64_t>(st->int64(0));
}

Status read_speed(Reader& rd, ProgressReport& rep) {
    const Result<std::optional<std::int64_t>> first = first_played(rd);
    if (!first) return first.failure();
    if (!*first || **first > rep.today) return {};
    const std::int64_t columns = speed_columns;
    const std::int64_t days = rep.today - **first + 1;
    // The stretches, oldest first: their first days, and the day after the last.
    std::vector<std::int64_t> starts;
    if (days <= columns) {
        rep.stretch = SpeedStretch::Day;
        for (std::int64_t d = **first; d <= rep.today; ++d) starts.push_back(d);
    } else if ((days + 6) / 7 <= columns) {
        rep.stretch = SpeedStretch::Week;
        for (std::int64_t d = **first - weekday_of(**first); d <= rep.today; d += 7)
            starts.push_back(d);
    } else {
        rep.stretch = SpeedStretch::Month;
        for (std::int64_t d = month_start(rep.today); starts.size() < speed_columns;
             d = month_start(d - 1)) {
            starts.push_back(d);
            if (d <= **first) break;
        }
        std::reverse(starts.begin(), starts.end());
    }
    const std::int64_t from = std::max(starts.front(), rd.first_day()), to = rep.today + 1;
    std::map<std::string, std::vector<TimeHistogram>> by_op;
    const auto add = [&](std::int64_t start, std::string op, std::int64_t, const TimeHistogram& h) {
        if (op.empty()) return;
        // The stretch that holds the bin's first day.
        const auto at = std::upper_bound(starts.begin(), starts.end(), start);
        if (at == starts.begin()) return;
        std::vector<TimeHistogram>& series = by_op[op];
        series.resize(starts.size());
        series[static_cast<std::size_t>(at - starts.begin() - 1)].merge(h);
    };
    const TimeSpan span = rep.stretch == SpeedStretch::Month ? TimeSpan::Month : TimeSpan::Day;
    if (Status s = add_bins(rd, span, span == TimeSpan::Month ? month_start(from) : from, to, add);
        !s)
        return s;
    for (const char* op : fact_operations) {
        const auto it = by_op.find(op);
        if (it == by_op.end()) continue;
        SpeedSeries series{op, {}};
        for (std::size_t i = 0; i < starts.size(); ++i)
            series.points.push_back(
                {starts[i], it->second[i].right_median(), it->second[i].right()});
        rep.speed.push_back(std::move(series));
    }
    return {};
}

Status read_trend(Reader& rd, ProgressReport& rep) {
    // Before version 7 no session was marked as counting: every game's median there.
    const bool marked = rd.version() >= 7;
    Result<sql::Statement> st = rd.prepare(
        marked ? "SELECT local_day, right_median FROM sessions WHERE counts = 1 AND right_median "
                 "IS NOT NULL AND played_at >= ? AND local_day >= ? ORDER BY played_at DESC, id "
                 "DESC LIMIT 30"
               : "SELECT local_day, median_time FROM sessions WHERE median_time IS NOT NULL "
                 "AND played_at >= ? AND local_day >= ? ORDER BY played_at DESC, id DESC LIMIT 30");
    if (!st) return std::move(st).failure();
    st->bind(1, rd.first_played_at()).bind(2, rd.first_day());
    Result<bool> row = st->step();
    for (; row && *row; row = st->step()) rep.trend.push_back({st->int64(0), st->real(1)});
    std::reverse(rep.trend.begin(), rep.trend.end());
    return status_of(std::move(row));
}

// The sprints of each setup (version 6 on: the table `sprints`): the races run, and of the
// finished ones the best score, first reached on its day, and each day's best. The sprint
// sessions are found through their index by day (sprint_sessions_by_day), never by a look at
// every session.
Result<std::vector<SetupBests>> sprint_bests(Reader& rd) {
    std::vector<SetupBests> out;
    if (rd.version() < 6) return out;
    Result<sql::Statement> st = rd.prepare(
        "SELECT sp.operations, sp.seconds, sp.range_lo, sp.range_hi, s.local_day, count(*), "
        "max(CASE WHEN sp.finished = 1 THEN sp.score END) FROM sprints sp JOIN sessions s ON "
        "s.id = sp.session_id WHERE s.kind = 'sprint' AND s.local_day >= ? GROUP BY 1, 2, 3, 4, "
        "5 ORDER BY 1, 2, 3, 4, 5");
    if (!st) return std::move(st).failure();
    st->bind(1, rd.first_day());
    std::map<std::tuple<std::string, std::int64_t, std::string, std::string>, SetupBests> by;
    Result<bool> row = st->step();
    for (; row && *row; row = st->step()) {
        const std::string lo = st->is_null(2) ? "" : whole_text(whole_i64(st->int64(2)));
        const std::string hi = st->is_null(3) ? "" : whole_text(whole_i64(st->int64(3)));
        SetupBests& b = by[{std::string(st->text(0)), st->int64(1), lo, hi}];
        b.kind = SessionKind::Sprint;
        // The race's seconds stand in the setup's rounds, its mode is "sprint".
        b.setup = {whole_text(whole_i64(st->int64(1))), lo, hi, std::string(st->text(0)),
                   session_kind_name(SessionKind::Sprint)};
        b.games += st->int64(5);
        if (st->is_null(6)) continue;
        const std::int64_t day = st->int64(4), score = st->int64(6);
        if (!b.best_score || score > *b.best_score) {
            b.best_score = score;
            b.best_score_day = day;
        }
        b.scores.push_back({day, score});
        if (b.scores.size() > trend_games) b.scores.erase(b.scores.begin());
    }
    if (!row) return std::move(row).failure();
    for (auto& [key, b] : by) out.push_back(std::move(b));
    return out;
}

Status read_bests(Reader& rd, ProgressReport& rep) {
    // The records of each setup's sessions from its days, earliest first, so that a tie keeps
    // the day the record was first reached.
    Result<sql::Statement> st = rd.prepare(
        "SELECT day, setup_id, kind, games, fastest_median, best_accuracy, best_right FROM "
        "day_bests WHERE day >= ? ORDER BY day");
    if (!st) return std::move(st).failure();
    st->bind(1, rd.first_day());
    std::map<std::pair<std::int64_t, int>, SetupBests> by_setup;
    Result<bool> row = st->step();
    for (; row && *row; row = st->step()) {
        // Coach sessions have no setup; sprints keep theirs in `sprints`.
        const std::optional<SessionKind> kind = session_kind_of(st->text(2));
        if (!kind || *kind != SessionKind::Classic) continue;
        SetupBests& b = by_setup[{st->int64(1), static_cast<int>(*kind)}];
        b.kind = *kind;
        const std::int64_t day = st->int64(0);
        b.games += st->int64(3);
        if (!st->is_null(4) && (!b.fastest_median || st->real(4) < *b.fastest_median)) {
            b.fastest_median = st->real(4);
            b.fastest_day = day;
        }
        if (!st->is_null(5) && (!b.best_accuracy || st->real(5) > *b.best_accuracy)) {
            b.best_accuracy = st->real(5);
            b.best_accuracy_day = day;
        }
        if (!st->is_null(6)) {
            const std::int64_t score = st->int64(6);
            if (!b.best_score || score > *b.best_score) {
                b.best_score = score;
                b.best_score_day = day;
            }
            if (*kind == SessionKind::Sprint) {
                b.scores.push_back({day, score});
                if (b.scores.size() > trend_games) b.scores.erase(b.scores.begin());
            }
        }
    }
    if (!row) return std::move(row).failure();
    // Setup ids of the classic games; the sprints (id 0) hold their setup already.
    std::vector<std::pair<std::int64_t, SetupBests>> most;
    for (auto& [key, b] : by_setup) most.emplace_back(key.first, std::move(b));
    Result<std::vector<SetupBests>> sprints = sprint_bests(rd);
    if (!sprints) return std::move(sprints).failure();
    for (SetupBests& b : *sprints) most.emplace_back(0, std::move(b));
    std::stable_sort(most.begin(), most.end(),
                     [](const auto& a, const auto& b) { return a.second.games > b.second.games; });
    if (most.size() > listed_setups) most.resize(listed_setups);
    Result<sql::Statement> setup =
        rd.prepare("SELECT rounds, range_lo, range_hi, operations, mode FROM setups WHERE id = ?");
    if (!setup) return std::move(setup).failure();
    for (auto& [id, b] : most) {
        if (b.kind == SessionKind::Sprint) {
            rep.bests.push_back(std::move(b));
            continue;
        }
        setup->bind(1, id);
        const Result<bool> found = setup->step();
        if (!found) return found.failure();
        if (*found) {
            b.setup = {std::string(setup->text(0)), std::string(setup->text(1)),
                       std::string(setup->text(2)), std::string(setup->text(3)),
                       std::string(setup->text(4))};
            rep.bests.push_back(std::move(b));
        }
        setup->reset();
    }
    return {};
}

Status read_slowest(Reader& rd, ProgressReport& rep) {
    Result<sql::Statement> st = rd.prepare(slow_rows);
    if (!st) return std::move(st).failure();
    Result<sql::Statement> round = rd.prepare(
        "SELECT r.question, r.typed, r.expected, r.right, r.seconds, s.local_day FROM rounds r "
        "JOIN sessions s ON s.id = r.session_id WHERE r.session_id = ? AND r.number = ?");
    if (!round) return std::move(round).failure();
    // Each question once, at its slowest answer; the times of its answers among the slowest.
    std::vector<std::vector<double>> times;
    Result<bool> row = st->step();
    for (; row && *row; row = st->step()) {
        round->bind(1, st->int64(0)).bind(2, st->int64(1));
        const Result<bool> found = round->step();
        if (!found) return found.failure();
        if (*found) {
            const std::string_view question = round->text(0);
            const auto known =
                std::find_if(rep.slowest.begin(), rep.slowest.end(),
                             [&](const AnsweredQuestion& q) { return q.question == question; });
            if (known != rep.slowest.end()) {
                times[static_cast<std::size_t>(known - rep.slowest.begin())].push_back(
                    round->real(4));
            } else if (rep.slowest.size() < listed_questions) {
                rep.slowest.push_back({std::string(question), std::string(round->text(1)),
                                       optional_text(*round, 2), round->int64(3) != 0,
                                       round->real(4), round->int64(5)});
                times.push_back({round->real(4)});
            }
        }
        round->reset();
    }
    if (!row) return std::move(row).failure();
    for (std::size_t i = 0; i < rep.slowest.size(); ++i) {
        TimeHistogram h;
        for (double t : times[i]) h.add(centis_of(t), 1, 1);
        rep.slowest[i].answers = static_cast<std::int64_t>(times[i].size());
        rep.slowest[i].median = h.median().value_or(rep.slowest[i].seconds);
    }
    return {};
}

Status read_missed(Reader& rd, ProgressReport& rep) {
    Result<sql::Statement> st = rd.prepare(miss_rows);
    if (!st) return std::move(st).failure();
    Result<bool> row = st->step();
    for (; row && *row; row = st->step())
        rep.most_missed.push_back({std::string(st->text(0)), optional_text(*st, 1), st->int64(2)});
    return status_of(std::move(row));
}

// A whole number of the fact table's decimal form that fits 64 bits.
std::optional<std::int64_t> small_number(std::string_view s) {
    std::int64_t v = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
    return v;
}

// The facts of an operation whose two numbers (as the coach ranges them: a and b of + and x,
// the difference and b of -, the quotient and the divisor of ÷) lie in 0..map_most, from the
// table of facts alone: their states, those due; and, counted in the index alone, the others
// whose numbers lie within two digits.
Status read_fluency_of(Reader& rd, sql::Statement& map_rows, sql::Statement& within,
                       const std::string& op, ProgressReport& rep) {
    map_rows.bind(1, op).bind(2, std::int64_t{0}).bind(3, map_most);
    struct Cell {
        std::int64_t row, column;
        Fluency state;
        std::size_t fact;
    };
    std::vector<Cell> met;
    FluencyMap map;
    map.operation = op;
    Result<bool> row = map_rows.step();
    for (; row && *row; row = map_rows.step()) {
        RecentAsks recent;
        // The oldest ask first, so that the newest ends first.
        for (int k = static_cast<int>(kept_asks) - 1; k >= 0; --k) {
            const int right = 2 + 2 * k;
            if (map_rows.is_null(right)) continue;
            recent.add({map_rows.int64(right) != 0, map_rows.real(right + 1)});
        }
        const Fluency state = fluency_of(recent, rd.ask().bar);
        const std::optional<std::int64_t> a = small_number(map_rows.text(0)),
                                          b = small_number(map_rows.text(1));
        std::optional<std::pair<std::int64_t, std::int64_t>> cell;
        if (a && b) {
            if (op == "-")
                cell = {*a - *b, *b};
            else if (op != "\u00f7")
                cell = {*a, *b};
            else if (*b != 0 && *a % *b == 0)
                cell = {*a / *b, *b};
        }
        if (!cell || cell->first < 0 || cell->first > map_most || cell->second < 0 ||
            cell->second > map_most)
            continue;
        if (!map_rows.is_null(8) && map_rows.real(8) <= rd.ask().due_by) ++rep.facts_due;
        met.push_back({cell->first, cell->second, state, map.facts.size()});
        map.facts.push_back({std::string(map_rows.text(0)), std::string(map_rows.text(1)), state});
    }
    map_rows.reset();
    if (!row) return std::move(row).failure();
    within.bind(1, op);
    const Result<bool> counted = within.step();
    const std::int64_t beyond = counted && *counted ? within.int64(0) : 0;
    within.reset();
    if (!counted) return counted.failure();
    if (met.empty() && beyond == 0) return {};
    map.beyond_met = std::max<std::int64_t>(0, beyond - static_cast<std::int64_t>(met.size()));
    if (!met.empty()) {
        // The numbers met, and those between them; the facts by their place, row by row.
        std::sort(met.begin(), met.end(), [](const Cell& x, const Cell& y) {
            return std::pair(x.row, x.column) < std::pair(y.row, y.column);
        });
        const auto [c_lo, c_hi] =
            std::minmax_element(met.begin(), met.end(),
                                [](const Cell& x, const Cell& y) { return x.column < y.column; });
        for (std::int64_t r = met.front().row; r <= met.back().row; ++r) map.rows.push_back(r);
        for (std::int64_t c = c_lo->column; c <= c_hi->column; ++c) map.columns.push_back(c);
        map.cells.assign(map.rows.size() * map.columns.size(), Fluency::NotMet);
        std::vector<FactFluency> facts;
        for (const Cell& c : met) {
            map.cells[static_cast<std::size_t>((c.row - map.rows.front()) *
                                                   static_cast<std::int64_t>(map.columns.size()) +
                                               (c.column - map.columns.front()))] = c.state;
            if (c.state == Fluency::Fluent) ++map.fluent;
            facts.push_back(std::move(map.facts[c.fact]));
        }
        map.facts = std::move(facts);
    }
    rep.fluency.push_back(std::move(map));
    return {};
}

Status read_fluency(Reader& rd, ProgressReport& rep) {
    // The facts as the coach's memory model keeps them (version 5 on): the last three asks.
    Result<sql::Statement> has =
        rd.prepare("SELECT count(*) FROM pragma_table_info('facts') WHERE name = 'ask1_right'");
    if (!has) return std::move(has).failure();
    const Result<bool> found = has->step();
    if (!found) return found.failure();
    if (!*found || has->int64(0) == 0) return {};
    rep.bar = rd.ask().bar;
    // Through the facts' index of their numbers.
    Result<sql::Statement> map_rows = rd.prepare(
        "SELECT operand1, operand2, ask1_right, ask1_seconds, ask2_right, ask2_seconds, "
        "ask3_right, ask3_seconds, due_at FROM facts WHERE operation = ?1 AND most BETWEEN ?2 "
        "AND ?3 AND least >= ?2");
    if (!map_rows) return std::move(map_rows).failure();
    Result<sql::Statement> within = rd.prepare(
        "SELECT count(*) FROM facts WHERE operation = ?1 AND most BETWEEN -99 AND 99 AND "
        "least >= -99");
    if (!within) return std::move(within).failure();
    for (const char* op : fact_operations)
        if (Status s = read_fluency_of(rd, *map_rows, *within, op, rep); !s) return s;
    return {};
}

}  // namespace

const char* stretch_name(SpeedStretch s) {
    switch (s) {
        case SpeedStretch::Day:
            return "day";
        case SpeedStretch::Week:
            return "week";
        case SpeedStretch::Month:
            return "month";
    }
    return "day";
}

const char* fluency_name(Fluency f) {
    switch (f) {
        case Fluency::Fluent:
            return "fluent";
        case Fluency::RightButSlow:
            return "slow";
        case Fluency::MissedLately:
            return "missed";
        case Fluency::NotMet:
            return "not met";
    }
    return "not met";
}

Result<ProgressReport> progress_report(History* h, const ReportAsk& ask) {
    ProgressReport rep;
    rep.since = ask.since;
    rep.today = ask.today;
    rep.bar = ask.bar;
    if (h == nullptr) {
        for (std::int64_t d = ask.today - calendar_days + 1; d <= ask.today; ++d)
            rep.calendar.push_back({d, 0, 0});
        return rep;
    }
    // One snapshot for every figure.
    Result<sql::Transaction> snapshot = sql::Transaction::read(h->database());
    if (!snapshot) return std::move(snapshot).failure();
    // An older history, read as it is: its summaries by day are counted aside first.
    const Result<std::int64_t> version = h->database().query_int("PRAGMA user_version");
    if (!version) return version.failure();
    if (*version < 7) {
        const Result<std::int64_t> aside = h->database().query_int(
            "SELECT count(*) FROM temp.sqlite_schema WHERE name = 'day_sessions'");
        if (!aside) return aside.failure();
        if (*aside == 0)
            if (Status s = count_day_summaries_aside(h->database()); !s)
                return std::move(s).failure();
    }
    Reader rd(*h, ask, *version);
    for (auto* step : {read_counts, read_calendar, read_streak, read_times, read_speed, read_trend,
                       read_fluency, read_bests, read_slowest, read_missed})
        if (Status s = step(rd, rep); !s) return std::move(s).failure();
    if (Status s = snapshot->commit(); !s) return std::move(s).failure();
    return rep;
}

Result<ProgressReport> progress_report(History* h, std::optional<std::int64_t> since,
                                       std::int64_t today) {
    return progress_report(
        h, ReportAsk{since, today, static_cast<double>((today + 1) * 86400), default_bar});
}

}  // namespace numbrook
