/*
 * Turns the answers of a coach session into one history session with a round per answer, adding up
 * right answers and time along the way.
 */
#include "numbrook/records/coach_record.hpp"

namespace numbrook {

HistorySession coach_history_session(const std::vector<CoachAnswer>& answers,
                                     const LocalTime& when) {
    HistorySession s;
    s.kind = SessionKind::Coach;
    s.played_at = utc_seconds(when);
    s.utc_offset = when.utc_offset_minutes;
    s.score = "0";
    s.rounds.reserve(answers.size());
    for (const CoachAnswer& a : answers) {
        HistoryRound r =
            history_round(fact_question(a.fact), a.typed, a.expected, a.right, a.seconds);
        r.target = a.target;
        r.thinking = a.thinking;
        s.rounds.push_back(std::move(r));
        s.right += a.right ? 1 : 0;
        s.total_time += a.seconds;
    }
    // Without answers the accuracy keeps its default, which avoids dividing by zero; 3 right of 4
    // gives 75.
    if (!answers.empty())
        s.accuracy = 100.0 * static_cast<double>(s.right) / static_cast<double>(answers.size());
    return s;
}

}  // namespace numbrook
