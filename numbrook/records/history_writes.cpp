// The history's writes: a session and the summaries it updates, in one transaction.
#include <algorithm>
#include <cmath>

#include "numbrook/game/question.hpp"
#include "numbrook/records/history.hpp"
#include "numbrook/text/numbers.hpp"

namespace numbrook {

namespace {

// The rounds a session holds.
class HeldRounds : public RoundSource {
  public:
    explicit HeldRounds(const std::vector<HistoryRound>& rounds) : rounds_(rounds) {}
    std::size_t size() const override { return rounds_.size(); }
    Status each(const std::function<Status(const HistoryRound&)>& use) const override {
        for (const HistoryRound& r : rounds_)
            if (Status st = use(r); !st) return st;
        return {};
    }

  private:
    const std::vector<HistoryRound>& rounds_;
};

}  // namespace

Status History::prepare_writes() {
    const std::pair<sql::Statement*, const char*> statements[] = {
        {&insert_setup_,
         "INSERT INTO setups(rounds, range_lo, range_hi, operations, mode) VALUES(?,?,?,?,?) "
         "ON CONFLICT DO NOTHING"},
        {&find_setup_,
         "SELECT id FROM setups WHERE rounds=? AND range_lo=? AND range_hi=? AND operations=? "
         "AND mode=?"},
        {&insert_session_,
         "INSERT INTO sessions(kind, played_at, utc_offset, local_day, setup_id, questions, "
         "right, accuracy, score, total_time, median_time, rank, source, right_median, counts) "
         "VALUES(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"},
        {&insert_round_,
         "INSERT INTO rounds(session_id, number, question, operation, operand1, operand2, "
         "digits, typed, expected, right, seconds, thinking, bar) "
         "VALUES(?,?,?,?,?,?,?,?,?,?,?,?,?)"},
        {&add_time_,
         "INSERT INTO round_times(operation, digits, centis, questions, right) "
         "VALUES(?,?,?,1,?) ON CONFLICT DO UPDATE SET questions=questions+1, "
         "right=right+excluded.right"},
        {&add_day_,
         "INSERT INTO days(day, games, questions, right) VALUES(?,1,?,?) ON CONFLICT DO UPDATE "
         "SET games=games+1, questions=questions+excluded.questions, "
         "right=right+excluded.right"},
        {&add_best_,
         "INSERT INTO bests(setup_id, games, fastest_median, fastest_session, best_accuracy, "
         "best_accuracy_session) VALUES(?1,1,?2,CASE WHEN ?2 IS NULL THEN NULL ELSE ?4 END,?3,?4) "
         "ON CONFLICT DO UPDATE SET games=games+1, "
         "fastest_median=CASE WHEN fastest_median IS NULL OR excluded.fastest_median < "
         "fastest_median THEN excluded.fastest_median ELSE fastest_median END, "
         "fastest_session=CASE WHEN fastest_median IS NULL OR excluded.fastest_median < "
         "fastest_median THEN excluded.fastest_session ELSE fastest_session END, "
         "best_accuracy=max(best_accuracy, excluded.best_accuracy), "
         "best_accuracy_session=CASE WHEN excluded.best_accuracy > best_accuracy THEN "
         "excluded.best_accuracy_session ELSE best_accuracy_session END"},
        {&add_slow_, "INSERT INTO slowest(session_id, number, seconds) VALUES(?,?,?)"},
        {&trim_slow_,
         "DELETE FROM slowest WHERE (session_id, number) NOT IN (SELECT session_id, number "
         "FROM slowest ORDER BY seconds DESC, session_id, number LIMIT 10)"},
        {&add_miss_,
         "INSERT INTO misses(question, expected, misses, last_session) VALUES(?,?,1,?) "
         "ON CONFLICT DO UPDATE SET misses=misses+1, expected=excluded.expected, "
         "last_session=excluded.last_session"},
        {&find_source_, "SELECT 1 FROM sessions WHERE source=?"},
        {&find_games_,
         "SELECT id FROM sessions WHERE played_at BETWEEN ?1 - 86400 AND ?1 + 86400 AND kind = ?2 "
         "AND questions = ?3"},
        {&game_rounds_,
         "SELECT question, typed, seconds FROM rounds WHERE session_id = ? ORDER BY number"},
        {&insert_sprint_,
         "INSERT INTO sprints(session_id, seconds, operations, range_lo, range_hi, daily, "
         "finished, score, misses) VALUES(?,?,?,?,?,?,?,?,?)"},
    };
    for (const auto& [st, text] : statements) {
        Result<sql::Statement> prepared = db_.prepare(text);
        if (!prepared) return std::move(prepared).failure();
        *st = std::move(*prepared);
    }
    if (Status s = summaries_.prepare(db_); !s) return s;
    return facts_.prepare(db_);
}

Result<std::int64_t> History::setup_id(const HistorySetup& setup) {
    for (sql::Statement* st : {&insert_setup_, &find_setup_})
        st->bind(1, setup.rounds)
            .bind(2, setup.range_lo)
            .bind(3, setup.range_hi)
            .bind(4, setup.operations)
            .bind(5, setup.mode);
    if (Status s = insert_setup_.run(); !s) return std::move(s).failure();
    const Result<bool> row = find_setup_.step();
    const std::int64_t id = find_setup_.int64(0);
    find_setup_.reset();
    if (!row) return row.failure();
    return id;
}

Status History::add_facts(const HistorySession& s, const RoundSource& rounds, std::int64_t day) {
    // Each round answered at the session's end less the rounds after it.
    double later = 0;
    (void)rounds.each([&later](const HistoryRound& r) -> Status {
        later += r.seconds;
        return {};
    });
    return rounds.each([&](const HistoryRound& r) -> Status {
        later -= r.seconds;
        if (!r.operation || r.digits > drill_digits) return {};
        const FactAnswer a{r.right,    r.seconds,
                           r.thinking, static_cast<double>(s.played_at) - std::max(0.0, later),
                           day,        r.target.value_or(default_bar)};
        return facts_.add({*r.operation, r.operand1, r.operand2}, r.digits, a);
    });
}

Status History::add_rows(const HistorySession& s, const RoundSource& rounds) {
    const std::int64_t day = local_day(s.played_at, s.utc_offset);
    if (Status st = add_facts(s, rounds, day); !st) return st;
    std::optional<std::int64_t> setup;
    if (s.setup) {
        Result<std::int64_t> id = setup_id(*s.setup);
        if (!id) return std::move(id).failure();
        setup = *id;
    }
    const auto questions = static_cast<std::int64_t>(rounds.size());
    sql::Statement& in = insert_session_;
    in.bind(1, session_kind_name(s.kind)).bind(2, s.played_at).bind(3, s.utc_offset).bind(4, day);
    if (setup) in.bind(5, *setup);
    in.bind(6, questions).bind(7, s.right).bind(8, s.accuracy).bind(9, s.score);
    in.bind(10, s.total_time);
    if (s.median_time) in.bind(11, *s.median_time);
    in.bind(12, s.rank);
    if (!s.source.empty()) in.bind(13, s.source);
    SessionMarks marks;
    (void)rounds.each([&marks](const HistoryRound& r) -> Status {
        marks.add(r);
        return {};
    });
    const bool counts = marks.counts();
    const std::optional<double> median = marks.right_median();
    if (median) in.bind(14, *median);
    in.bind(15, std::int64_t{counts});
    if (Status st = in.run(); !st) return st;
    const std::int64_t session = db_.last_insert_rowid();

    const SummarySession summary{session, s.kind,     day,    setup, questions,
                                 s.right, s.accuracy, counts, median};
    summaries_.add(summary);
    std::int64_t number = 0;
    const Status added = rounds.each([&](const HistoryRound& r) -> Status {
        ++number;
        const std::string_view op = r.operation ? shown_sign(*r.operation) : "";
        sql::Statement& ir = insert_round_;
        // The texts of the round stay as they are while it is written: not copied, as huge
        // numbers make them megabytes long.
        ir.bind(1, session).bind(2, number).bind_kept(3, r.question);
        if (r.operation) {
            ir.bind(4, op).bind(7, r.digits);
            // The operands of a question beyond what a player drills are in its text alone.
            if (r.digits <= drill_digits) ir.bind(5, r.operand1).bind(6, r.operand2);
        }
        ir.bind_kept(8, r.typed);
        if (r.expected) ir.bind_kept(9, *r.expected);
        ir.bind(10, std::int64_t{r.right}).bind(11, r.seconds);
        if (r.thinking) ir.bind(12, *r.thinking);
        if (r.target) ir.bind(13, *r.target);
        if (Status st = ir.run(); !st) return st;
        add_time_.bind(1, op).bind(2, r.digits).bind(3, centis_of(r.seconds));
        add_time_.bind(4, std::int64_t{r.right});
        if (Status st = add_time_.run(); !st) return st;
        add_slow_.bind(1, session).bind(2, number).bind(3, r.seconds);
        if (Status st = add_slow_.run(); !st) return st;
        summaries_.add_round(
            summary, {number, op, r.digits, r.right, r.seconds, r.question,
                      r.expected ? std::optional<std::string_view>(*r.expected) : std::nullopt});
        if (!r.right && drillable(r.question)) {
            add_miss_.bind(1, r.question);
            if (r.expected) add_miss_.bind(2, *r.expected);
            add_miss_.bind(3, session);
            if (Status st = add_miss_.run(); !st) return st;
        }
        return {};
    });
    if (!added) return added;
    if (Status st = trim_slow_.run(); !st) return st;
    add_day_.bind(1, day).bind(2, questions).bind(3, s.right);
    if (Status st = add_day_.run(); !st) return st;
    if (s.sprint) {
        const HistorySprint& sp = *s.sprint;
        sql::Statement& is = insert_sprint_;
        is.bind(1, session).bind(2, sp.seconds).bind(3, sp.operations);
        if (sp.range_lo && sp.range_hi) is.bind(4, *sp.range_lo).bind(5, *sp.range_hi);
        is.bind(6, std::int64_t{sp.daily}).bind(7, std::int64_t{sp.finished});
        is.bind(8, sp.score).bind(9, sp.misses);
        if (Status st = is.run(); !st) return st;
    }
    if (setup) {
        add_best_.bind(1, *setup);
        if (s.median_time) add_best_.bind(2, *s.median_time);
        add_best_.bind(3, s.accuracy).bind(4, session);
        if (Status st = add_best_.run(); !st) return st;
    }
    return summaries_.flush();
}

Status History::add(const HistorySession& s) {
    return add(s, HeldRounds(s.rounds));
}

Status History::add(const HistorySession& s, const RoundSource& rounds) {
    Result<sql::Transaction> t = sql::Transaction::write(db_);
    if (!t) return std::move(t).failure();
    if (Status st = add_rows(s, rounds); !st) return st;
    return t->commit();
}

Result<bool> History::has_source(const std::string& digest) {
    find_source_.bind(1, digest);
    Result<bool> row = find_source_.step();
    find_source_.reset();
    return row;
}

namespace {

// A round's time as a saved game keeps it.
std::string saved_time(double seconds) {
    return format_sig(adaptive_round(seconds), 4);
}

// FNV-1a over the parts of each round, each ended by a byte no text of a round holds.
struct Fingerprint {
    std::uint64_t h = 14695981039346656037ull;
    void add(std::string_view part) {
        for (char c : part) h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
        h = (h ^ 0x1f) * 1099511628211ull;
    }
    void add_round(std::string_view question, std::string_view typed, double seconds) {
        add(question);
        add(typed);
        add(saved_time(seconds));
    }
};

}  // namespace

Result<bool> History::has_game(const HistorySession& s, const RoundSource& rounds) {
    find_games_.bind(1, s.played_at).bind(2, session_kind_name(s.kind));
    find_games_.bind(3, static_cast<std::int64_t>(rounds.size()));
    std::vector<std::int64_t> candidates;
    Result<bool> row = find_games_.step();
    for (; row && *row; row = find_games_.step()) candidates.push_back(find_games_.int64(0));
    find_games_.reset();
    if (!row) return row.failure();
    if (candidates.empty()) return false;
    Fingerprint mine;
    (void)rounds.each([&mine](const HistoryRound& r) -> Status {
        mine.add_round(r.question, r.typed, r.seconds);
        return {};
    });
    for (std::int64_t id : candidates) {
        Fingerprint theirs;
        game_rounds_.bind(1, id);
        Result<bool> round = game_rounds_.step();
        for (; round && *round; round = game_rounds_.step())
            theirs.add_round(game_rounds_.text(0), game_rounds_.text(1), game_rounds_.real(2));
        game_rounds_.reset();
        if (!round) return round.failure();
        if (theirs.h != mine.h) continue;
        // The same fingerprint: the rounds compared whole, side by side.
        game_rounds_.bind(1, id);
        bool same = true;
        const Status compared = rounds.each([&](const HistoryRound& r) -> Status {
            const Result<bool> next = game_rounds_.step();
            if (!next) return next.failure();
            same = same && *next && game_rounds_.text(0) == r.question &&
                   game_rounds_.text(1) == r.typed &&
                   saved_time(game_rounds_.real(2)) == saved_time(r.seconds);
            return {};
        });
        game_rounds_.reset();
        if (!compared) return compared.failure();
        if (same) return true;
    }
    return false;
}

Status History::record_game(const GameRecord& r, const GameResults& res, const LocalTime& when) {
    return add(history_session(r, res, when));
}

}  // namespace numbrook
