// Readable failure messages for tests that compare whole rounds, records, results and the
// coach's facts.
#pragma once

#include <ostream>

#include "numbrook/game/coach_memory.hpp"
#include "numbrook/game/game_record.hpp"
#include "numbrook/game/results.hpp"

namespace numbrook {

void PrintTo(const Round& r, std::ostream* os);
void PrintTo(const GameRecord& r, std::ostream* os);
void PrintTo(const RoundTime& t, std::ostream* os);
void PrintTo(const MarkedRound& m, std::ostream* os);
void PrintTo(const GameResults& r, std::ostream* os);
void PrintTo(const FactMemory& f, std::ostream* os);

}  // namespace numbrook
