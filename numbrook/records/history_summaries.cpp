#include "numbrook/records/history_summaries.hpp"

#include <algorithm>

namespace numbrook {

// The counts of times are BLOBs of a few KB: a table with rowids keeps them off the pages of
// its key, which a WITHOUT ROWID table would not.
const char* const day_summaries_schema = R"sql(
CREATE TABLE day_sessions(
    day INTEGER NOT NULL,
    kind TEXT NOT NULL,
    sessions INTEGER NOT NULL,
    counted INTEGER NOT NULL,
    questions INTEGER NOT NULL,
    right INTEGER NOT NULL,
    PRIMARY KEY(day, kind)) WITHOUT ROWID;
CREATE TABLE time_bins(
    id INTEGER PRIMARY KEY,
    span INTEGER NOT NULL,
    start INTEGER NOT NULL,
    operation TEXT NOT NULL,
    digits INTEGER NOT NULL,
    questions INTEGER NOT NULL,
    right INTEGER NOT NULL,
    times BLOB NOT NULL);
CREATE UNIQUE INDEX time_bins_by_start ON time_bins(span, start, operation, digits);
CREATE TABLE day_bests(
    day INTEGER NOT NULL,
    setup_id INTEGER NOT NULL,
    kind TEXT NOT NULL,
    games INTEGER NOT NULL,
    counted INTEGER NOT NULL,
    fastest_median REAL,
    best_accuracy REAL,
    best_right INTEGER,
    PRIMARY KEY(day, setup_id, kind)) WITHOUT ROWID;
CREATE TABLE day_slowest(
    day INTEGER NOT NULL,
    session_id INTEGER NOT NULL,
    number INTEGER NOT NULL,
    seconds REAL NOT NULL,
    PRIMARY KEY(day, session_id, number)) WITHOUT ROWID;
CREATE INDEX day_slowest_by_time ON day_slowest(seconds DESC, session_id, number);
CREATE TABLE day_missed(
    day INTEGER NOT NULL,
    question TEXT NOT NULL,
    expected TEXT,
    misses INTEGER NOT NULL,
    last_session INTEGER NOT NULL,
    PRIMARY KEY(day, question)) WITHOUT ROWID;
)sql";

std::int64_t span_start(TimeSpan span, std::int64_t day) {
    switch (span) {
        case TimeSpan::Day:
            return day;
        case TimeSpan::Month:
            return month_start(day);
        case TimeSpan::Year:
            return year_start(day);
    }
    return day;
}

namespace {

bool blank(std::string_view typed) {
    return typed.find_first_not_of(" \t") == std::string_view::npos;
}

}  // namespace

void SessionMarks::add(const HistoryRound& r) {
    ++rounds_;
    if (blank(r.typed)) blank_ = true;
    if (r.right) {
        ++right_;
        right_times_.add(centis_of(r.seconds), 1, 1);
    }
}

bool SessionMarks::counts() const {
    return rounds_ > 0 && !blank_ && right_ * 100 >= counted_accuracy * rounds_;
}

bool counts_for_records(const HistorySession& s) {
    SessionMarks m;
    for (const HistoryRound& r : s.rounds) m.add(r);
    return m.counts();
}

std::optional<double> right_median(const HistorySession& s) {
    SessionMarks m;
    for (const HistoryRound& r : s.rounds) m.add(r);
    return m.right_median();
}

Status DaySummaries::prepare(sql::Database& db) {
    const std::pair<sql::Statement*, const char*> statements[] = {
        {&add_kind_,
         "INSERT INTO day_sessions(day, kind, sessions, counted, questions, right) "
         "VALUES(?,?,?,?,?,?) ON CONFLICT DO UPDATE SET sessions=sessions+excluded.sessions, "
         "counted=counted+excluded.counted, questions=questions+excluded.questions, "
         "right=right+excluded.right"},
        {&find_times_,
         "SELECT times FROM time_bins WHERE span=? AND start=? AND operation=? AND digits=?"},
        {&put_times_,
         "INSERT INTO time_bins(span, start, operation, digits, questions, right, times) "
         "VALUES(?,?,?,?,?,?,?) ON CONFLICT(span, start, operation, digits) DO UPDATE SET "
         "questions=excluded.questions, right=excluded.right, times=excluded.times"},
        // The records keep the best of both sides, a side without one (NULL) aside.
        {&add_best_,
         "INSERT INTO day_bests(day, setup_id, kind, games, counted, fastest_median, "
         "best_accuracy, best_right) VALUES(?,?,?,?,?,?,?,?) ON CONFLICT DO UPDATE SET "
         "games=games+excluded.games, counted=counted+excluded.counted, "
         "fastest_median=min(coalesce(fastest_median, excluded.fastest_median), "
         "coalesce(excluded.fastest_median, fastest_median)), "
         "best_accuracy=max(coalesce(best_accuracy, excluded.best_accuracy), "
         "coalesce(excluded.best_accuracy, best_accuracy)), "
         "best_right=max(coalesce(best_right, excluded.best_right), "
         "coalesce(excluded.best_right, best_right))"},
        {&add_slow_,
         "INSERT INTO day_slowest(day, session_id, number, seconds) VALUES(?,?,?,?) "
         "ON CONFLICT DO NOTHING"},
        {&trim_slow_,
         "DELETE FROM day_slowest WHERE day=?1 AND (session_id, number) NOT IN (SELECT "
         "session_id, number FROM day_slowest WHERE day=?1 ORDER BY seconds DESC, session_id, "
         "number LIMIT ?2)"},
        {&add_miss_,
         "INSERT INTO day_missed(day, question, expected, misses, last_session) VALUES(?,?,?,?,?) "
         "ON CONFLICT DO UPDATE SET misses=misses+excluded.misses, "
         "expected=CASE WHEN excluded.last_session >= last_session THEN excluded.expected "
         "ELSE expected END, last_session=max(last_session, excluded.last_session)"},
        {&trim_missed_,
         "DELETE FROM day_missed WHERE day=?1 AND question NOT IN (SELECT question FROM "
         "day_missed WHERE day=?1 ORDER BY misses DESC, last_session DESC, question LIMIT ?2)"},
    };
    for (const auto& [st, text] : statements) {
        Result<sql::Statement> prepared = db.prepare(text);
        if (!prepared) return std::move(prepared).failure();
        *st = std::move(*prepared);
    }
    return {};
}

void DaySummaries::add(const SummarySession& s) {
    const std::string kind = session_kind_name(s.kind);
    Kinds& k = kinds_[{s.day, kind}];
    k.sessions += 1;
    k.counted += s.counts ? 1 : 0;
    k.questions += s.questions;
    k.right += s.right;
    if (!s.setup_id) return;
    Bests& b = bests_[{s.day, *s.setup_id, kind}];
    b.games += 1;
    if (s.counts) {
        if (b.counted == 0 || s.accuracy > b.accuracy) b.accuracy = s.accuracy;
        if (b.counted == 0 || s.right > b.right) b.right = s.right;
        if (s.right_median && (!b.fastest || *s.right_median < *b.fastest))
            b.fastest = s.right_median;
        b.counted += 1;
    }
}

void DaySummaries::add_round(const SummarySession& s, const SummaryRound& r) {
    const std::int64_t centis = centis_of(r.seconds);
    const std::string op(r.operation);
    for (TimeSpan span : {TimeSpan::Day, TimeSpan::Month, TimeSpan::Year})
        times_[{static_cast<int>(span), span_start(span, s.day), op, r.digits}].add(
            centis, 1, r.right ? 1 : 0);
    std::vector<Slow>& slow = slowest_[s.day];
    slow.push_back({r.seconds, s.id, r.number});
    // Only the day's slowest can stay: the rest is dropped as it comes.
    if (slow.size() > 4 * static_cast<std::size_t>(slowest_per_day)) {
        std::sort(slow.begin(), slow.end(), [](const Slow& a, const Slow& b) {
            if (a.seconds != b.seconds) return a.seconds > b.seconds;
            return std::pair(a.session, a.number) < std::pair(b.session, b.number);
        });
        slow.resize(static_cast<std::size_t>(slowest_per_day));
    }
    if (!r.right && drillable(r.question)) {
        Missed& m = missed_[{s.day, std::string(r.question)}];
        m.misses += 1;
        if (s.id >= m.last_session) {
            m.last_session = s.id;
            m.expected = r.expected ? std::optional<std::string>(*r.expected) : std::nullopt;
        }
    }
}

void DaySummaries::clear() {
    kinds_.clear();
    times_.clear();
    bests_.clear();
    slowest_.clear();
    missed_.clear();
}

Status DaySummaries::write_times() {
    for (auto& [key, added] : times_) {
        const auto& [span, start, op, digits] = key;
        find_times_.bind(1, std::int64_t{span}).bind(2, start).bind(3, op).bind(4, digits);
        const Result<bool> row = find_times_.step();
        TimeHistogram h;
        // Counts that cannot be read are replaced by the new ones rather than stop every
        // later session from being recorded.
        if (row && *row)
            if (Result<TimeHistogram> old = TimeHistogram::decode(find_times_.blob(0)); old)
                h = std::move(*old);
        find_times_.reset();
        if (!row) return row.failure();
        h.merge(added);
        put_times_.bind(1, std::int64_t{span}).bind(2, start).bind(3, op).bind(4, digits);
        put_times_.bind(5, h.questions()).bind(6, h.right()).bind_blob(7, h.encode());
        if (Status s = put_times_.run(); !s) return s;
    }
    return {};
}

Status DaySummaries::write_slowest() {
    for (const auto& [day, slow] : slowest_) {
        for (const Slow& r : slow) {
            add_slow_.bind(1, day).bind(2, r.session).bind(3, r.number).bind(4, r.seconds);
            if (Status s = add_slow_.run(); !s) return s;
        }
        trim_slow_.bind(1, day).bind(2, slowest_per_day);
        if (Status s = trim_slow_.run(); !s) return s;
    }
    return {};
}

Status DaySummaries::write_missed() {
    std::optional<std::int64_t> day;
    const auto trim = [&]() -> Status {
        if (!day) return {};
        trim_missed_.bind(1, *day).bind(2, missed_per_day);
        return trim_missed_.run();
    };
    for (const auto& [key, m] : missed_) {
        if (day && *day != key.first)
            if (Status s = trim(); !s) return s;
        day = key.first;
        add_miss_.bind(1, key.first).bind(2, key.second);
        if (m.expected) add_miss_.bind(3, *m.expected);
        add_miss_.bind(4, m.misses).bind(5, m.last_session);
        if (Status s = add_miss_.run(); !s) return s;
    }
    return trim();
}

Status DaySummaries::flush() {
    struct Cleared {
        DaySummaries& d;
        ~Cleared() { d.clear(); }
    } cleared{*this};
    for (const auto& [key, k] : kinds_) {
        add_kind_.bind(1, key.first).bind(2, key.second).bind(3, k.sessions).bind(4, k.counted);
        add_kind_.bind(5, k.questions).bind(6, k.right);
        if (Status s = add_kind_.run(); !s) return s;
    }
    for (const auto& [key, b] : bests_) {
        const auto& [day, setup, kind] = key;
        add_best_.bind(1, day).bind(2, setup).bind(3, kind).bind(4, b.games).bind(5, b.counted);
        if (b.fastest) add_best_.bind(6, *b.fastest);
        if (b.counted > 0) add_best_.bind(7, b.accuracy).bind(8, b.right);
        if (Status s = add_best_.run(); !s) return s;
    }
    if (Status s = write_times(); !s) return s;
    if (Status s = write_slowest(); !s) return s;
    return write_missed();
}

}  // namespace numbrook
