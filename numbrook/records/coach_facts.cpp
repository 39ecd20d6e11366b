#include "numbrook/records/coach_facts.hpp"

#include <algorithm>

#include "numbrook/game/question.hpp"
#include "numbrook/records/history.hpp"

namespace numbrook {

const char* const facts_schema = R"sql(
CREATE TABLE facts(
    operation TEXT NOT NULL,
    operand1 TEXT NOT NULL,
    operand2 TEXT NOT NULL,
    digits INTEGER NOT NULL,
    box INTEGER NOT NULL,
    due_day INTEGER NOT NULL,
    last_outcome INTEGER NOT NULL,
    last_at INTEGER NOT NULL,
    PRIMARY KEY(operation, operand1, operand2)) WITHOUT ROWID;
CREATE INDEX facts_by_due ON facts(due_day, last_outcome, box);
CREATE INDEX facts_by_box ON facts(box, due_day, last_outcome);
)sql";

namespace {

// AnswerOutcome as stored: 0 wrong, 1 slow, 2 within target.
std::int64_t stored(AnswerOutcome o) {
    return static_cast<std::int64_t>(o);
}

AnswerOutcome outcome_stored(std::int64_t v) {
    switch (v) {
        case 0:
            return AnswerOutcome::Wrong;
        case 1:
            return AnswerOutcome::Slow;
        default:
            return AnswerOutcome::InTarget;
    }
}

// A whole number in the game's decimal form: an optional "-", then digits without leading
// zeros.
bool decimal(std::string_view s) {
    if (s.starts_with('-')) s.remove_prefix(1);
    if (s.empty() || (s.size() > 1 && s[0] == '0')) return false;
    return std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

Result<double> TimeTargets::target(Operation op, std::int64_t digits) {
    if (const auto it = known_.find({op, digits}); it != known_.end()) return it->second;
    if (!prepared_) {
        Result<sql::Statement> st = db_.prepare(
            "SELECT centis, questions FROM round_times WHERE operation=? AND digits=? "
            "ORDER BY centis");
        if (!st) return std::move(st).failure();
        rows_ = std::move(*st);
        prepared_ = true;
    }
    rows_.bind(1, shown_sign(op)).bind(2, digits);
    std::vector<std::pair<std::int64_t, std::int64_t>> times;
    std::int64_t questions = 0;
    Result<bool> row = rows_.step();
    for (; row && *row; row = rows_.step()) {
        times.emplace_back(rows_.int64(0), rows_.int64(1));
        questions += rows_.int64(1);
    }
    rows_.reset();
    if (!row) return std::move(row).failure();
    // The lower median, as the progress report shows it.
    double median = longest_target;
    std::int64_t seen = 0;
    for (const auto& [centis, n] : times) {
        seen += n;
        if (2 * seen >= questions) {
            median = static_cast<double>(centis) / 100;
            break;
        }
    }
    const double out = std::min(median, longest_target);
    known_[{op, digits}] = out;
    return out;
}

Status FactRecorder::prepare(sql::Database& db) {
    Result<sql::Statement> find = db.prepare(
        "SELECT box, last_at FROM facts WHERE operation=? AND operand1=? AND operand2=?");
    if (!find) return std::move(find).failure();
    Result<sql::Statement> put = db.prepare(
        "INSERT INTO facts(operation, operand1, operand2, digits, box, due_day, last_outcome, "
        "last_at) VALUES(?,?,?,?,?,?,?,?) ON CONFLICT DO UPDATE SET box=excluded.box, "
        "due_day=excluded.due_day, last_outcome=excluded.last_outcome, "
        "last_at=excluded.last_at");
    if (!put) return std::move(put).failure();
    find_ = std::move(*find);
    put_ = std::move(*put);
    return {};
}

Status FactRecorder::add(const Fact& f, std::int64_t digits, AnswerOutcome outcome,
                         std::int64_t played_at, std::int64_t day) {
    if (f.op == Operation::Div && !fact_answer(f)) return {};
    const std::string_view sign = shown_sign(f.op);
    find_.bind(1, sign).bind(2, f.a).bind(3, f.b);
    const Result<bool> row = find_.step();
    const bool found = row && *row;
    // A fact met for the first time stands in box 1 before its answer.
    const int box =
        found ? static_cast<int>(std::clamp<std::int64_t>(find_.int64(0), 1, top_box)) : 1;
    const bool older = found && find_.int64(1) > played_at;
    find_.reset();
    if (!row) return row.failure();
    if (older) return {};
    const int after = next_box(box, outcome);
    put_.bind(1, sign).bind(2, f.a).bind(3, f.b).bind(4, digits);
    put_.bind(5, std::int64_t{after}).bind(6, due_day(after, day)).bind(7, stored(outcome));
    put_.bind(8, played_at);
    return put_.run();
}

Status rebuild_facts(sql::Database& db) {
    TimeTargets targets(db);
    FactRecorder recorder;
    if (Status s = recorder.prepare(db); !s) return s;
    Result<sql::Statement> rounds = db.prepare(
        "SELECT s.played_at, s.local_day, r.operation, r.operand1, r.operand2, r.digits, "
        "r.right, r.seconds FROM sessions s JOIN rounds r ON r.session_id = s.id "
        "WHERE r.operation IS NOT NULL ORDER BY s.played_at, s.id, r.number");
    if (!rounds) return std::move(rounds).failure();
    Result<bool> row = rounds->step();
    for (; row && *row; row = rounds->step()) {
        const std::optional<Operation> op = operation_of_sign(rounds->text(2));
        if (!op) continue;
        const Fact f{*op, std::string(rounds->text(3)), std::string(rounds->text(4))};
        const Result<double> target = targets.target(*op, rounds->int64(5));
        if (!target) return target.failure();
        const AnswerOutcome o = outcome_of(rounds->int64(6) != 0, rounds->real(7), *target);
        if (Status a = recorder.add(f, rounds->int64(5), o, rounds->int64(0), rounds->int64(1)); !a)
            return a;
    }
    if (!row) return std::move(row).failure();
    return {};
}

namespace {

// " AND operation IN (?2, ?3, ..)" for the operations, bound from ?2 on; "" for all.
std::string among(const std::vector<Operation>& ops) {
    if (ops.empty()) return "";
    std::string s = " AND operation IN (";
    for (std::size_t i = 0; i < ops.size(); ++i)
        s += (i == 0 ? "?" : ", ?") + std::to_string(i + 2);
    return s + ")";
}

void bind_ops(sql::Statement& st, const std::vector<Operation>& ops) {
    for (std::size_t i = 0; i < ops.size(); ++i)
        st.bind(static_cast<int>(i + 2), shown_sign(ops[i]));
}

// The rows of one query of facts, appended to out.
Status read_rows(sql::Statement& st, std::vector<FactState>& out) {
    Result<bool> row = st.step();
    for (; row && *row; row = st.step()) {
        const std::optional<Operation> op = operation_of_sign(st.text(0));
        if (!op || !decimal(st.text(1)) || !decimal(st.text(2))) continue;
        FactState f{{*op, std::string(st.text(1)), std::string(st.text(2))},
                    static_cast<int>(std::clamp<std::int64_t>(st.int64(3), 1, top_box)),
                    st.int64(4),
                    outcome_stored(st.int64(5))};
        if (*op == Operation::Div && !fact_answer(f.fact)) continue;
        out.push_back(std::move(f));
    }
    if (!row) return std::move(row).failure();
    return {};
}

}  // namespace

Result<std::vector<FactState>> read_facts(History& h, const std::vector<Operation>& ops,
                                          std::int64_t today, std::int64_t most) {
    const std::string columns =
        "SELECT operation, operand1, operand2, box, due_day, last_outcome FROM facts WHERE ";
    const std::string queries[] = {
        columns + "due_day <= ?1" + among(ops) + " ORDER BY due_day, last_outcome, box LIMIT ?9",
        columns + "due_day > ?1" + among(ops) + " ORDER BY box, due_day, last_outcome LIMIT ?9"};
    std::vector<FactState> facts;
    // One snapshot for both.
    Result<sql::Transaction> snapshot = sql::Transaction::read(h.database());
    if (!snapshot) return std::move(snapshot).failure();
    for (const std::string& q : queries) {
        Result<sql::Statement> st = h.database().prepare(q);
        if (!st) return std::move(st).failure();
        st->bind(1, today).bind(9, most);
        bind_ops(*st, ops);
        if (Status s = read_rows(*st, facts); !s) return std::move(s).failure();
    }
    if (Status s = snapshot->commit(); !s) return std::move(s).failure();
    return facts;
}

Result<FactCount> count_facts(History& h, const std::vector<Operation>& ops, std::int64_t day) {
    FactCount n;
    const std::string count = "SELECT count(*) FROM facts WHERE ";
    const std::pair<std::string, std::int64_t*> queries[] = {
        // "?1 = ?1" only so that both take the same binds.
        {count + "?1 = ?1" + among(ops), &n.met},
        {count + "due_day <= ?1" + among(ops), &n.due}};
    for (const auto& [q, out] : queries) {
        Result<sql::Statement> st = h.database().prepare(q);
        if (!st) return std::move(st).failure();
        st->bind(1, day);
        bind_ops(*st, ops);
        if (const Result<bool> row = st->step(); !row) return row.failure();
        *out = st->int64(0);
    }
    return n;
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
