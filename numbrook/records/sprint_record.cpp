#include "numbrook/records/sprint_record.hpp"

namespace numbrook {

HistorySession sprint_history_session(const SprintRace& race, const LocalTime& when) {
    HistorySession s;
    s.kind = SessionKind::Sprint;
    s.played_at = utc_seconds(when);
    s.utc_offset = when.utc_offset_minutes;
    s.right = race.score();
    s.score = whole_text(whole_i64(s.right));
    s.total_time = race.raced;
    HistorySprint& sp = s.sprint.emplace();
    sp.seconds = race.setup.seconds;
    sp.operations = sprint_operations(race.setup);
    if (race.setup.range) {
        sp.range_lo = race.setup.range->lo;
        sp.range_hi = race.setup.range->hi;
    }
    sp.daily = race.daily;
    sp.finished = race.finished;
    sp.score = s.right;
    sp.misses = race.misses();
    s.rounds.reserve(race.answers.size());
    for (const SprintAnswer& a : race.answers) {
        HistoryRound r =
            history_round(fact_question(a.fact), a.typed, a.expected, a.right, a.seconds);
        r.thinking = a.thinking;
        s.rounds.push_back(std::move(r));
    }
    if (!race.answers.empty())
        s.accuracy = 100.0 * static_cast<double>(s.right) / static_cast<double>(s.rounds.size());
    return s;
}

Result<SprintBests> read_sprint_bests(History& h, const SprintSetup& setup, std::int64_t today) {
    Result<sql::Statement> st = h.database().prepare(
        "SELECT sp.score, s.local_day FROM sprints sp JOIN sessions s ON s.id = sp.session_id "
        "WHERE sp.finished = 1 AND sp.score > 0 AND sp.operations = ?1 AND sp.seconds = ?2 "
        "AND sp.range_lo IS ?3 AND sp.range_hi IS ?4 AND (?5 IS NULL OR s.local_day = ?5) "
        "ORDER BY sp.score DESC, s.played_at, s.id LIMIT 1");
    if (!st) return std::move(st).failure();
    SprintBests bests;
    for (std::optional<SprintBest>* best : {&bests.setup, &bests.today}) {
        st->bind(1, sprint_operations(setup)).bind(2, setup.seconds);
        if (setup.range) st->bind(3, setup.range->lo).bind(4, setup.range->hi);
        if (best == &bests.today) st->bind(5, today);
        const Result<bool> row = st->step();
        if (!row) return row.failure();
        if (*row) *best = SprintBest{st->int64(0), day_text(st->int64(1))};
        st->reset();
    }
    return bests;
}

}  // namespace numbrook
