#include "numbrook/records/history_report.hpp"

#include <algorithm>
#include <limits>
#include <map>

#include "numbrook/text/numbers.hpp"

namespace numbrook {

namespace {

// The condition on sessions (as s) of a period: ?1 a bound on played_at a little before the
// first day in any zone (so that the index on played_at serves), ?2 the first local day.
constexpr const char* in_period = "s.played_at >= ?1 AND s.local_day >= ?2";

// A query of the whole history's summaries and the same for a period, giving the same
// columns.
struct Source {
    const char* whole;
    std::string period;
};

// Times by operation and operand size: operation, digits, hundredths of a second, questions,
// right answers; in order of hundredths within each group.
const Source time_rows = {
    "SELECT operation, digits, centis, questions, right FROM round_times "
    "ORDER BY operation, digits, centis",
    std::string("SELECT coalesce(r.operation, ''), coalesce(r.digits, 0), "
                "CAST(round(r.seconds * 100) AS INTEGER) AS c, count(*), sum(r.right) "
                "FROM sessions s JOIN rounds r ON r.session_id = s.id WHERE ") +
        in_period + " GROUP BY 1, 2, c ORDER BY 1, 2, c"};

// The setups played most: setup, games, the fastest game by median and its median, the game
// of the best accuracy and that accuracy.
const Source best_rows = {
    "SELECT b.setup_id, b.games, b.fastest_session, b.fastest_median, "
    "b.best_accuracy_session, b.best_accuracy FROM bests b ORDER BY b.games DESC, b.setup_id "
    "LIMIT 10",
    std::string("SELECT f.setup_id, f.games, f.id, f.m, a.id, a.acc FROM "
                "(SELECT s.setup_id, count(*) AS games, s.id, min(s.median_time) AS m "
                "FROM sessions s WHERE s.setup_id IS NOT NULL AND ") +
        in_period +
        " GROUP BY s.setup_id) f JOIN (SELECT s.setup_id, s.id, max(s.accuracy) AS acc "
        "FROM sessions s WHERE s.setup_id IS NOT NULL AND " +
        in_period +
        " GROUP BY s.setup_id) a ON a.setup_id = f.setup_id ORDER BY f.games DESC, f.setup_id "
        "LIMIT 10"};

// The slowest rounds: session, number.
const Source slow_rows = {
    "SELECT session_id, number FROM slowest ORDER BY seconds DESC, session_id, number LIMIT 10",
    std::string("SELECT r.session_id, r.number FROM sessions s JOIN rounds r "
                "ON r.session_id = s.id WHERE ") +
        in_period + " ORDER BY r.seconds DESC, r.session_id, r.number LIMIT 10"};

// The questions missed most: question, expected answer, misses. The period's CROSS JOIN keeps
// the sessions outer: left to choose, SQLite scans every round for the wrong ones.
const Source miss_rows = {
    "SELECT question, expected, misses FROM misses ORDER BY misses DESC, last_session DESC "
    "LIMIT 10",
    std::string(
        "SELECT r.question, r.expected, count(*) AS n, max(s.id) AS last "
        "FROM sessions s CROSS JOIN rounds r ON r.session_id = s.id WHERE r.right = 0 AND ") +
        in_period + " GROUP BY r.question ORDER BY n DESC, last DESC LIMIT 10"};

const char* const operation_order[] = {"+", "-", "x", "\u00f7", ""};

// Counts of questions by time, in hundredths of a second, for the median.
struct Times {
    std::map<std::int64_t, std::int64_t> by_centis;
    std::int64_t questions = 0, right = 0;

    void add(std::int64_t centis, std::int64_t n, std::int64_t r) {
        by_centis[centis] += n;
        questions += n;
        right += r;
    }
    // The lower median.
    double median() const {
        std::int64_t seen = 0;
        for (const auto& [centis, n] : by_centis) {
            seen += n;
            if (2 * seen >= questions) return static_cast<double>(centis) / 100;
        }
        return 0;
    }
};

class Reader {
  public:
    Reader(History& h, std::optional<std::int64_t> since) : db_(h.database()), since_(since) {}

    // Prepares the source's query for the report's period.
    Result<sql::Statement> prepare(const Source& src) {
        Result<sql::Statement> st = db_.prepare(since_ ? src.period : src.whole);
        if (st && since_) st->bind(1, (*since_ - 2) * 86400).bind(2, *since_);
        return st;
    }
    Result<sql::Statement> prepare(const std::string& text) { return db_.prepare(text); }

  private:
    sql::Database& db_;
    std::optional<std::int64_t> since_;
};

// The failure of a step of the report, or ok.
Status status_of(Result<bool>&& row) {
    if (!row) return std::move(row).failure();
    return {};
}

Status read_counts(Reader& rd, ProgressReport& rep) {
    Result<sql::Statement> st = rd.prepare(
        "SELECT coalesce(sum(games), 0), coalesce(sum(questions), 0), "
        "coalesce(sum(right), 0) FROM days WHERE day >= ?");
    if (!st) return std::move(st).failure();
    st->bind(1, rep.since.value_or(std::numeric_limits<std::int64_t>::min()));
    const Result<bool> row = st->step();
    if (!row) return row.failure();
    if (*row) {
        rep.games = st->int64(0);
        rep.questions = st->int64(1);
        rep.right = st->int64(2);
    }
    // The coach sessions and the sprints, each through its index by day.
    for (const auto& [kind, count] :
         {std::pair{"coach", &rep.coach_sessions}, std::pair{"sprint", &rep.sprint_sessions}}) {
        Result<sql::Statement> st_kind =
            rd.prepare(std::string("SELECT count(*) FROM sessions WHERE kind = '") + kind +
                       "' AND local_day >= ?");
        if (!st_kind) return std::move(st_kind).failure();
        st_kind->bind(1, rep.since.value_or(std::numeric_limits<std::int64_t>::min()));
        const Result<bool> counted = st_kind->step();
        if (!counted) return counted.failure();
        if (*counted) *count = st_kind->int64(0);
    }
    return {};
}

Status read_calendar(Reader& rd, ProgressReport& rep) {
    const std::int64_t first = rep.today - calendar_days + 1;
    for (std::int64_t d = first; d <= rep.today; ++d) rep.calendar.push_back({d, 0, 0});
    Result<sql::Statement> st =
        rd.prepare("SELECT day, games, questions FROM days WHERE day BETWEEN ? AND ? AND day >= ?");
    if (!st) return std::move(st).failure();
    st->bind(1, first).bind(2, rep.today);
    st->bind(3, rep.since.value_or(std::numeric_limits<std::int64_t>::min()));
    Result<bool> row = st->step();
    for (; row && *row; row = st->step()) {
        DayFigures& d = rep.calendar[static_cast<std::size_t>(st->int64(0) - first)];
        d.games = st->int64(1);
        d.questions = st->int64(2);
    }
    return status_of(std::move(row));
}

Status read_times(Reader& rd, ProgressReport& rep) {
    Result<sql::Statement> st = rd.prepare(time_rows);
    if (!st) return std::move(st).failure();
    std::map<std::string, Times> by_op;
    std::map<std::int64_t, Times> by_digits;
    Result<bool> row = st->step();
    for (; row && *row; row = st->step()) {
        const std::string op(st->text(0));
        const std::int64_t digits = st->int64(1), centis = st->int64(2);
        by_op[op].add(centis, st->int64(3), st->int64(4));
        if (!op.empty()) by_digits[digits].add(centis, st->int64(3), st->int64(4));
    }
    if (!row) return std::move(row).failure();
    for (const char* op : operation_order)
        if (auto it = by_op.find(op); it != by_op.end())
            rep.by_operation.push_back(
                {op, 0, it->second.questions, it->second.right, it->second.median()});
    for (const auto& [digits, t] : by_digits)
        rep.by_digits.push_back({"", digits, t.questions, t.right, t.median()});
    return {};
}

Status read_trend(Reader& rd, ProgressReport& rep) {
    Result<sql::Statement> st = rd.prepare(
        "SELECT local_day, median_time FROM sessions WHERE median_time IS NOT NULL "
        "AND played_at >= ? AND local_day >= ? ORDER BY played_at DESC, id DESC LIMIT 30");
    if (!st) return std::move(st).failure();
    const std::int64_t lowest = std::numeric_limits<std::int64_t>::min();
    st->bind(1, rep.since ? (*rep.since - 2) * 86400 : lowest).bind(2, rep.since.value_or(lowest));
    Result<bool> row = st->step();
    for (; row && *row; row = st->step()) rep.trend.push_back({st->int64(0), st->real(1)});
    std::reverse(rep.trend.begin(), rep.trend.end());
    return status_of(std::move(row));
}

// The local day of a session (0 when it is not there).
Result<std::int64_t> day_of(sql::Statement& st, std::int64_t session) {
    st.bind(1, session);
    const Result<bool> row = st.step();
    const std::int64_t day = row && *row ? st.int64(0) : 0;
    st.reset();
    if (!row) return row.failure();
    return day;
}

Status read_bests(Reader& rd, ProgressReport& rep) {
    Result<sql::Statement> st = rd.prepare(best_rows);
    if (!st) return std::move(st).failure();
    Result<sql::Statement> setup =
        rd.prepare("SELECT rounds, range_lo, range_hi, operations, mode FROM setups WHERE id = ?");
    if (!setup) return std::move(setup).failure();
    Result<sql::Statement> day = rd.prepare("SELECT local_day FROM sessions WHERE id = ?");
    if (!day) return std::move(day).failure();
    Result<bool> row = st->step();
    for (; row && *row; row = st->step()) {
        SetupBests b;
        setup->bind(1, st->int64(0));
        if (const Result<bool> found = setup->step(); !found || !*found) {
            if (!found) return found.failure();
            return {};
        }
        b.setup = {std::string(setup->text(0)), std::string(setup->text(1)),
                   std::string(setup->text(2)), std::string(setup->text(3)),
                   std::string(setup->text(4))};
        setup->reset();
        b.games = st->int64(1);
        if (!st->is_null(3)) {
            b.fastest_median = st->real(3);
            const Result<std::int64_t> fastest = day_of(*day, st->int64(2));
            if (!fastest) return fastest.failure();
            b.fastest_day = *fastest;
        }
        b.best_accuracy = st->real(5);
        const Result<std::int64_t> best = day_of(*day, st->int64(4));
        if (!best) return best.failure();
        b.best_accuracy_day = *best;
        rep.bests.push_back(std::move(b));
    }
    return status_of(std::move(row));
}

std::optional<std::string> optional_text(const sql::Statement& st, int column) {
    if (st.is_null(column)) return std::nullopt;
    return std::string(st.text(column));
}

Status read_slowest(Reader& rd, ProgressReport& rep) {
    Result<sql::Statement> st = rd.prepare(slow_rows);
    if (!st) return std::move(st).failure();
    Result<sql::Statement> round = rd.prepare(
        "SELECT r.question, r.typed, r.expected, r.right, r.seconds, s.local_day FROM rounds r "
        "JOIN sessions s ON s.id = r.session_id WHERE r.session_id = ? AND r.number = ?");
    if (!round) return std::move(round).failure();
    Result<bool> row = st->step();
    for (; row && *row; row = st->step()) {
        round->bind(1, st->int64(0)).bind(2, st->int64(1));
        const Result<bool> found = round->step();
        if (!found) return found.failure();
        if (*found)
            rep.slowest.push_back({std::string(round->text(0)), std::string(round->text(1)),
                                   optional_text(*round, 2), round->int64(3) != 0, round->real(4),
                                   round->int64(5)});
        round->reset();
    }
    return status_of(std::move(row));
}

Status read_missed(Reader& rd, ProgressReport& rep) {
    Result<sql::Statement> st = rd.prepare(miss_rows);
    if (!st) return std::move(st).failure();
    Result<bool> row = st->step();
    for (; row && *row; row = st->step())
        rep.most_missed.push_back({std::string(st->text(0)), optional_text(*st, 1), st->int64(2)});
    return status_of(std::move(row));
}

}  // namespace

Result<ProgressReport> progress_report(History* h, std::optional<std::int64_t> since,
                                       std::int64_t today) {
    ProgressReport rep;
    rep.since = since;
    rep.today = today;
    if (h == nullptr) {
        for (std::int64_t d = today - calendar_days + 1; d <= today; ++d)
            rep.calendar.push_back({d, 0, 0});
        return rep;
    }
    Reader rd(*h, since);
    // One snapshot for every figure.
    Result<sql::Transaction> snapshot = sql::Transaction::read(h->database());
    if (!snapshot) return std::move(snapshot).failure();
    for (auto* step : {read_counts, read_calendar, read_times, read_trend, read_bests, read_slowest,
                       read_missed})
        if (Status s = step(rd, rep); !s) return std::move(s).failure();
    if (Status s = snapshot->commit(); !s) return std::move(s).failure();
    return rep;
}

}  // namespace numbrook
