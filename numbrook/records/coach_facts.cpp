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
    // Refuses "" and a lone "-" alike; "0" passes and "07" does not.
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

namespace {

// A batch replays about this many answers, in whole sessions.
constexpr std::int64_t replayed_per_batch = 1000000;

// The replay of every answer, in batches of sessions in the order played. The facts stay in
// memory from batch to batch; those a batch changed are written at its end, and after a stop
// the table is read back once.
class FactsReplay : public BatchedStep {
  public:
    explicit FactsReplay(std::int64_t per_batch = replayed_per_batch) : per_batch_(per_batch) {}

    Result<std::int64_t> total(sql::Database& db) override {
        return db.query_int("SELECT total(questions) FROM sessions");
    }

    Result<Batch> next(sql::Database& db, const StepPlace& place, std::int64_t done,
                       bool follows) override {
        if (Status s = prepare(db); !s) return std::move(s).failure();
        // The place is the played_at and id of the last session replayed; ids start at 1.
        const bool started = place.second != 0;
        if (!follows && started)
            if (Status s = load(); !s) return std::move(s).failure();
        sql::Statement& sessions = started ? later_sessions_ : first_sessions_;
        if (started) sessions.bind(1, place.first).bind(2, place.second);
        Batch b{place, done, false};
        std::int64_t answers = 0, seen = 0;
        Result<bool> row = sessions.step();
        for (; row && *row && answers < per_batch_; row = sessions.step()) {
            const std::int64_t id = sessions.int64(0), at = sessions.int64(1);
            const Result<std::int64_t> n = replay_session(id, at, sessions.int64(2));
            if (!n) {
                sessions.reset();
                return n.failure();
            }
            answers += *n;
            ++seen;
            b.place = {at, id};
        }
        sessions.reset();
        if (!row) return row.failure();
        for (auto& [text, known] : facts_) {
            if (!known.dirty) continue;
            if (Status s = put_fact(put_, known.fact, known.digits); !s)
                return std::move(s).failure();
            known.dirty = false;
        }
        b.done = done + answers;
        b.last = seen == 0;
        return b;
    }

  private:
    struct Known {
        FactMemory fact;
        std::int64_t digits;
        bool dirty = false;
    };
    // One round of a session: its fact (none for a round that is no fact) and answer.
    struct Asked {
        std::optional<Fact> fact;
        std::int64_t digits;
        FactAnswer answer;
    };

    Status prepare(sql::Database& db) {
        if (db_ == &db) return {};
        const std::pair<sql::Statement*, std::string> statements[] = {
            {&first_sessions_,
             "SELECT id, played_at, local_day FROM sessions ORDER BY played_at, id"},
            {&later_sessions_,
             "SELECT id, played_at, local_day FROM sessions WHERE (played_at, id) > (?1, ?2) "
             "ORDER BY played_at, id"},
            {&rounds_,
             "SELECT operation, operand1, operand2, digits, right, seconds, thinking, bar FROM "
             "rounds WHERE session_id = ? ORDER BY number"},
            {&all_, std::string("SELECT operation, operand1, operand2, digits, ") + state_columns +
                        " FROM facts"},
            {&put_, put_statement()},
        };
        for (const auto& [st, text] : statements) {
            Result<sql::Statement> prepared = db.prepare(text);
            if (!prepared) return std::move(prepared).failure();
            *st = std::move(*prepared);
        }
        db_ = &db;
        return {};
    }

    // The facts written so far, after a stop.
    Status load() {
        facts_.clear();
        Result<bool> row = all_.step();
        for (; row && *row; row = all_.step()) {
            const std::optional<Operation> op = operation_of_sign(all_.text(0));
            if (!op) continue;
            Fact f{*op, std::string(all_.text(1)), std::string(all_.text(2))};
            std::string text = fact_text(f);
            if (std::optional<FactMemory> state = read_state(all_, 4, std::move(f)))
                facts_[std::move(text)] = Known{std::move(*state), all_.int64(3), false};
        }
        all_.reset();
        if (!row) return std::move(row).failure();
        return {};
    }

    // Replays the session's rounds, each answered at the session's end less the rounds after
    // it, whether they were facts or not; the number of rounds.
    Result<std::int64_t> replay_session(std::int64_t id, std::int64_t played_at, std::int64_t day) {
        rounds_.bind(1, id);
        Result<bool> row = rounds_.step();
        for (; row && *row; row = rounds_.step()) {
            Asked a{std::nullopt, rounds_.int64(3), {}};
            const double seconds = rounds_.real(5);
            a.answer.seconds = finite(seconds) && seconds >= 0 ? seconds : 0;
            a.answer.at = static_cast<double>(played_at);
            const std::optional<Operation> op =
                rounds_.is_null(0) ? std::nullopt : operation_of_sign(rounds_.text(0));
            // Questions beyond what a player drills are no facts.
            if (op && a.digits <= drill_digits && decimal(rounds_.text(1)) &&
                decimal(rounds_.text(2)) && finite(seconds) && seconds >= 0) {
                Fact f{*op, std::string(rounds_.text(1)), std::string(rounds_.text(2))};
                if (fact_answer(f)) a.fact = std::move(f);
            }
            a.answer.right = rounds_.int64(4) != 0;
            if (!rounds_.is_null(6)) a.answer.thinking = rounds_.real(6);
            a.answer.day = day;
            a.answer.bar = rounds_.is_null(7) ? default_bar : rounds_.real(7);
            if (!(a.answer.bar > 0) || !finite(a.answer.bar)) a.answer.bar = default_bar;
            session_.push_back(std::move(a));
        }
        rounds_.reset();
        if (!row) return std::move(row).failure();
        double later = 0;
        for (auto r = session_.rbegin(); r != session_.rend(); ++r) {
            r->answer.at -= later;
            later += r->answer.seconds;
        }
        for (Asked& r : session_) {
            if (!r.fact) continue;
            auto [it, fresh] =
                facts_.try_emplace(fact_text(*r.fact), Known{{*r.fact, {}, {}, 0}, r.digits});
            (void)fresh;
            record_answer(it->second.fact, r.answer);
            it->second.dirty = true;
        }
        const auto n = static_cast<std::int64_t>(session_.size());
        session_.clear();
        return n;
    }

    std::int64_t per_batch_;
    sql::Database* db_ = nullptr;
    sql::Statement first_sessions_, later_sessions_, rounds_, all_, put_;
    std::unordered_map<std::string, Known> facts_;
    std::vector<Asked> session_;
};

}  // namespace

std::unique_ptr<BatchedStep> facts_replay() {
    return std::make_unique<FactsReplay>();
}

Status replay_facts(sql::Database& db) {
    // One batch: every fact written once, at the end.
    FactsReplay replay(std::numeric_limits<std::int64_t>::max());
    StepPlace place;
    std::int64_t done = 0;
    for (bool follows = false;; follows = true) {
        Result<Batch> b = replay.next(db, place, done, follows);
        if (!b) return std::move(b).failure();
        if (b->last) return {};
        place = b->place;
        done = b->done;
    }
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
