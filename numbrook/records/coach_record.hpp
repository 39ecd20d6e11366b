// A coach session as the history records it.
#pragma once

#include <vector>

#include "numbrook/game/coach_summary.hpp"
#include "numbrook/records/history_session.hpp"

namespace numbrook {

// The history's session of a coach session that ended at local time `when`: kind Coach, no
// setup, score "0" and no rank (the coach keeps neither), no median (the trend of the report
// is of games), and each round with the time target its answer was held to and its time to
// the first key where it was timed.
HistorySession coach_history_session(const std::vector<CoachAnswer>& answers,
                                     const LocalTime& when);

}  // namespace numbrook
