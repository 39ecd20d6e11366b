// The sprint in the history: each race as a session of kind Sprint (every answer a round, with
// its time to the first key where keys were timed; its facts move as any answers do), its
// setup and result in the table `sprints`, and the bests read back from there.
#pragma once

#include <cstdint>

#include "numbrook/game/sprint.hpp"
#include "numbrook/records/history.hpp"

namespace numbrook {

// The history's session of a race that ended at local time `when`: kind Sprint, no classic
// setup, no rank and no median (the trend of the report is of games); its score is the right
// answers, its time the seconds raced.
HistorySession sprint_history_session(const SprintRace& race, const LocalTime& when);

// The best finished races of the setup with a right answer: of all time, and of the local day
// `today` ("YYYY-MM-DD" dates); the earliest of equal scores. Daily races count with the rest.
Result<SprintBests> read_sprint_bests(History& h, const SprintSetup& setup, std::int64_t today);

}  // namespace numbrook
