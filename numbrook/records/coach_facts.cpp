#include "numbrook/records/coach_facts.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_map>

#include "numbrook/game/question.hpp"
#include "numbrook/records/history.hpp"

namespace numbrook {

// least and most: the smaller and the larger of the fact's two numbers (fact_numbers), as 64
// bits (the nearest end of their range beyond it), so that a range is read through the index;
// ask1 is the newest ask, and an ask's columns are NULL where the fact had fewer; due_at is when
// the chance of a fluent answer falls below the coach's retention.
const char* const facts_schema = R"sql(
CREATE TABLE facts(
    operation TEXT NOT NULL,
    operand1 TEXT NOT NULL,
    operand2 TEXT NOT NULL,
    digits INTEGER NOT NULL,
    least INTEGER NOT NULL,
    most INTEGER NOT NULL,
    ask1_right INTEGER,
    ask1_seconds REAL,
    ask2_right INTEGER,
    ask2_seconds REAL,
    ask3_right INTEGER,
    ask3_seconds REAL,
    stability REAL NOT NULL,
    difficulty REAL NOT NULL,
    last_at REAL NOT NULL,
    last_day INTEGER NOT NULL,
    misses_today INTEGER NOT NULL,
    due_at REAL NOT NULL,
    PRIMARY KEY(operation, operand1, operand2)) WITHOUT ROWID;
CREATE INDEX facts_by_due ON facts(due_at);
CREATE INDEX facts_by_numbers ON facts(operation, most, least);
)sql";

namespace {

// The columns of a fact's state, in the order every statement here lists them.
constexpr const char* state_columns =
    "ask1_right, ask1_seconds, ask2_right, ask2_seconds, ask3_right, ask3_seconds, stability, "
    "difficulty, last_at, last_day, misses_today";
constexpr int state_count = 11;
// The retention the stored due moment is for.
constexpr double stored_retention = CoachPlan{}.retention;

// A whole number in the game's decimal form: an optional "-", then digits without leading
// zeros.
bool decimal(std::string_view s) {
    if (s.starts_with('-')) s.remove_prefix(1);
    if (s.empty() || (s.size() > 1 && s[0] == '0')) return false;
    return std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool finite(double x) {
    return std::isfinite(x);
}

// The state held in the columns from `first` on; nothing when a value is out of its bounds.
std::optional<FactMemory> read_state(const sql::Statement& st, int first, Fact fact) {
    FactMemory f{std::move(fact), {}, {}, 0};
    // The oldest ask first, so that the newest ends first.
    for (int k = static_cast<int>(kept_asks) - 1; k >= 0; --k) {
        const int right = first + 2 * k, seconds = right + 1;
        if (st.is_null(right)) continue;
        const double s = st.real(seconds);
        if (!finite(s) || s < 0) return std::nullopt;
        f.recent.add({st.int64(right) != 0, s});
    }
    const int m = first + 2 * static_cast<int>(kept_asks);
    f.memory.stability = st.real(m);
    f.memory.difficulty = st.real(m + 1);
    f.memory.last_at = st.real(m + 2);
    f.memory.last_day = st.int64(m + 3);
    f.misses_today = st.int64(m + 4);
    const MemoryState& s = f.memory;
    if (!(s.stability > 0 && s.stability <= 36500) || !(s.difficulty >= 1 && s.difficulty <= 10) ||
        !finite(s.last_at) || f.misses_today < 0)
        return std::nullopt;
    return f;
}

// Binds the state from parameter `first` on.
void bind_state(sql::Statement& st, int first, const FactMemory& f) {
    for (std::size_t k = 0; k < kept_asks; ++k) {
        const int right = first + 2 * static_cast<int>(k);
        if (k < f.recent.count) {
            st.bind(right, std::int64_t{f.recent.asks[k].right ? 1 : 0});
            st.bind(right + 1, f.recent.asks[k].seconds);
        } else {
            st.bind_null(right).bind_null(right + 1);
        }
    }
    const int m = first + 2 * static_cast<int>(kept_asks);
    st.bind(m, f.memory.stability).bind(m + 1, f.memory.difficulty).bind(m + 2, f.memory.last_at);
    st.bind(m + 3, f.memory.last_day).bind(m + 4, f.misses_today);
}

// The whole number as 64 bits, the nearest end of their range beyond it.
std::int64_t saturated(const Whole& w) {
    static const Whole least = whole_i64(std::numeric_limits<std::int64_t>::min()),
                       most = whole_i64(std::numeric_limits<std::int64_t>::max());
    if (w < least) return std::numeric_limits<std::int64_t>::min();
    if (w > most) return std::numeric_limits<std::int64_t>::max();
    return get_i64(w);
}

// The statement that writes a fact whole: its key, digits and numbers, its state, its due
// moment.
std::string put_statement() {
    return std::string("INSERT INTO facts(operation, operand1, operand2, digits, least, most, ") +
           state_columns + ", due_at) VALUES(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?) " +
           "ON CONFLICT DO UPDATE SET ask1_right=excluded.ask1_right, "
           "ask1_seconds=excluded.ask1_seconds, ask2_right=excluded.ask2_right, "
           "ask2_seconds=excluded.ask2_seconds, ask3_right=excluded.ask3_right, "
           "ask3_seconds=excluded.ask3_seconds, stability=excluded.stability, "
           "difficulty=excluded.difficulty, last_at=excluded.last_at, "
           "last_day=excluded.last_day, misses_today=excluded.misses_today, "
           "due_at=excluded.due_at";
}

Status put_fact(sql::Statement& put, const FactMemory& f, std::int64_t digits) {
    put.bind(1, shown_sign(f.fact.op)).bind(2, f.fact.a).bind(3, f.fact.b).bind(4, digits);
    const std::optional<std::pair<Whole, Whole>> n = fact_numbers(f.fact);
    if (!n) return {};
    put.bind(5, saturated(std::min(n->first, n->second)));
    put.bind(6, saturated(std::max(n->first, n->second)));
    bind_state(put, 7, f);
    put.bind(7 + state_count, due_at(f.memory, stored_retention));
    return put.run();
}

}  // namespace

Status FactRecorder::prepare(sql::Database& db) {
    Result<sql::Statement> find =
        db.prepare(std::string("SELECT ") + state_columns +
                   " FROM facts WHERE operation=? AND operand1=? AND operand2=?");
    if (!find) return std::move(find).failure();
    Result<sql::Statement> put = db.prepare(put_statement());
    if (!put) return std::move(put).failure();
    find_ = std::move(*find);
    put_ = std::move(*put);
    return {};
}

Status FactRecorder::add(const Fact& f, std::int64_t digits, const FactAnswer& answer) {
    if (!fact_answer(f)) return {};
    find_.bind(1, shown_sign(f.op)).bind(2, f.a).bind(3, f.b);
    const Result<bool> row = find_.step();
    std::optional<FactMemory> state;
    if (row && *row) state = read_state(find_, 0, f);
    find_.reset();
    if (!row) return row.failure();
    FactMemory fact = state.value_or(FactMemory{f, {}, {}, 0});
    if (fact.memory.met() && answer.at < fact.memory.last_at) return {};
    record_answer(fact, answer);
    return put_fact(put_, fact, digits);
}

Status replay_facts(sql::Database& db, const ReplayProgress& progress) {
    const Result<std::int64_t> total = db.query_int("SELECT total(questions) FROM sessions");
    if (!total) return total.failure();
    Result<sql::Statement> rounds = db.prepare(
        "SELECT s.id, s.played_at, s.local_day, r.operation, r.operand1, r.operand2, r.digits, "
        "r.right, r.seconds, r.thinking, r.bar FROM sessions s JOIN rounds r ON r.session_id = "
        "s.id ORDER BY s.played_at, s.id, r.number");
    if (!rounds) return std::move(rounds).failure();
    struct Known {
        FactMemory fact;
        std::int64_t digits;
    };
    std::unordered_map<std::string, Known> facts;
    // One session's rounds at a time: each one's moment is its session's end less the rounds
    // after it, whether they were facts or not.
    struct Asked {
        std::optional<Fact> fact;  // none for a round that is no fact
        std::int64_t digits;
        FactAnswer answer;
    };
    std::vector<Asked> session;
    std::int64_t session_id = -1, done = 0;
    const auto replay_session = [&] {
        double later = 0;
        for (auto r = session.rbegin(); r != session.rend(); ++r) {
            r->answer.at -= later;
            later += r->answer.seconds;
        }
        for (Asked& r : session) {
            if (!r.fact) continue;
            auto [it, fresh] =
                facts.try_emplace(fact_text(*r.fact), Known{{*r.fact, {}, {}, 0}, r.digits});
            (void)fresh;
            record_answer(it->second.fact, r.answer);
        }
        session.clear();
    };
    Result<bool> row = rounds->step();
    for (; row && *row; row = rounds->step()) {
        if (rounds->int64(0) != session_id) {
            replay_session();
            session_id = rounds->int64(0);
        }
        if (++done % 100000 == 0 && progress) progress(done, *total);
        Asked a{std::nullopt, rounds->int64(6), {}};
        const double seconds = rounds->real(8);
        a.answer.seconds = finite(seconds) && seconds >= 0 ? seconds : 0;
        a.answer.at = static_cast<double>(rounds->int64(1));
        const std::optional<Operation> op =
            rounds->is_null(3) ? std::nullopt : operation_of_sign(rounds->text(3));
        if (op && decimal(rounds->text(4)) && decimal(rounds->text(5)) && finite(seconds) &&
            seconds >= 0) {
            Fact f{*op, std::string(rounds->text(4)), std::string(rounds->text(5))};
            if (fact_answer(f)) a.fact = std::move(f);
        }
        a.answer.right = rounds->int64(7) != 0;
        if (!rounds->is_null(9)) a.answer.thinking = rounds->real(9);
        a.answer.day = rounds->int64(2);
        a.answer.bar = rounds->is_null(10) ? default_bar : rounds->real(10);
        if (!(a.answer.bar > 0) || !finite(a.answer.bar)) a.answer.bar = default_bar;
        session.push_back(std::move(a));
    }
    if (!row) return std::move(row).failure();
    replay_session();
    if (progress) progress(*total, *total);
    Result<sql::Statement> put = db.prepare(put_statement());
    if (!put) return std::move(put).failure();
    for (const auto& [key, known] : facts)
        if (Status s = put_fact(*put, known.fact, known.digits); !s) return s;
    return {};
}

namespace {

// The rows of the range's facts, bound from parameter 1 on: " WHERE operation IN (..) AND ...".
std::string range_condition(const FactRange& range) {
    std::string q = " WHERE operation IN (";
    for (std::size_t i = 0; i < range.ops.size(); ++i) q += i == 0 ? "?" : ", ?";
    // Numbers beyond 64 bits are stored and bound as the nearest end of that range: in_range
    // decides for them. The larger number bounds the index's range: most >= least >= lo.
    return q + ") AND most BETWEEN ? AND ? AND least >= ?";
}

// Binds range_condition's parameters; the next one's number.
int bind_range(sql::Statement& st, const FactRange& range) {
    int p = 1;
    for (Operation op : range.ops) st.bind(p++, shown_sign(op));
    st.bind(p, saturated(range.lo))
        .bind(p + 1, saturated(range.hi))
        .bind(p + 2, saturated(range.lo));
    return p + 3;
}

}  // namespace

Result<std::vector<FactMemory>> read_facts(History& h, const FactRange& range, std::int64_t most) {
    std::vector<FactMemory> out;
    if (range.ops.empty() || range.lo > range.hi || most <= 0) return out;
    // Few facts of the range: all of them through the index of numbers, then sorted. Many: the
    // table in the order due, where they are dense enough to be found soon.
    const std::int64_t probe = 4 * most;
    Result<sql::Statement> count = h.database().prepare(
        "SELECT count(*) FROM (SELECT 1 FROM facts" + range_condition(range) + " LIMIT ?)");
    if (!count) return std::move(count).failure();
    count->bind(bind_range(*count, range), probe);
    const Result<bool> counted = count->step();
    if (!counted) return counted.failure();
    const bool many = count->int64(0) >= probe;
    Result<sql::Statement> st =
        h.database().prepare(std::string("SELECT operation, operand1, operand2, ") + state_columns +
                             " FROM facts" + (many ? " INDEXED BY facts_by_due" : "") +
                             range_condition(range) + " ORDER BY due_at LIMIT ?");
    if (!st) return std::move(st).failure();
    st->bind(bind_range(*st, range), most);
    Result<bool> row = st->step();
    for (; row && *row; row = st->step()) {
        const std::optional<Operation> op = operation_of_sign(st->text(0));
        if (!op || !decimal(st->text(1)) || !decimal(st->text(2))) continue;
        Fact f{*op, std::string(st->text(1)), std::string(st->text(2))};
        if (!in_range(f, range)) continue;
        if (std::optional<FactMemory> m = read_state(*st, 3, std::move(f)))
            out.push_back(std::move(*m));
    }
    if (!row) return std::move(row).failure();
    return out;
}

bool FactLookup::known(const Fact& f) {
    if (!prepared_) {
        Result<sql::Statement> st = h_.database().prepare(
            "SELECT 1 FROM facts WHERE operation=? AND operand1=? AND operand2=?");
        if (!st) return false;
        find_ = std::move(*st);
        prepared_ = true;
    }
    find_.bind(1, shown_sign(f.op)).bind(2, f.a).bind(3, f.b);
    const bool found = find_.step().value_or(false);
    find_.reset();
    return found;
}

Result<std::int64_t> coach_streak(History& h, std::int64_t today) {
    Result<sql::Statement> st = h.database().prepare(
        "SELECT DISTINCT local_day FROM sessions WHERE kind = 'coach' AND local_day <= ? "
        "ORDER BY local_day DESC");
    if (!st) return std::move(st).failure();
    st->bind(1, today);
    std::int64_t streak = 0, expected = today;
    Result<bool> row = st->step();
    for (; row && *row; row = st->step()) {
        const std::int64_t day = st->int64(0);
        if (streak == 0 && day == today - 1) expected = day;  // none yet today
        if (day != expected) break;
        ++streak;
        --expected;
    }
    if (!row) return row.failure();
    return streak;
}

Result<std::optional<HistorySetup>> last_classic_setup(History& h) {
    Result<sql::Statement> st = h.database().prepare(
        "SELECT st.rounds, st.range_lo, st.range_hi, st.operations, st.mode FROM sessions s "
        "JOIN setups st ON st.id = s.setup_id WHERE s.kind = 'classic' "
        "ORDER BY s.played_at DESC, s.id DESC LIMIT 1");
    if (!st) return std::move(st).failure();
    const Result<bool> row = st->step();
    if (!row) return row.failure();
    if (!*row) return std::optional<HistorySetup>();
    return std::optional<HistorySetup>(
        HistorySetup{std::string(st->text(0)), std::string(st->text(1)), std::string(st->text(2)),
                     std::string(st->text(3)), std::string(st->text(4))});
}

}  // namespace numbrook
