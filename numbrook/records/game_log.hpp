// Where the screens record a finished game: the history, or nothing in tests and with
// --no-history.
#pragma once

#include <string>

#include "numbrook/game/game_record.hpp"
#include "numbrook/game/results.hpp"
#include "numbrook/text/dates.hpp"
#include "numbrook/text/result.hpp"

namespace numbrook {

class GameLog {
  public:
    virtual ~GameLog() = default;
    // Records a game that reached its results, computed at local time `when`, whole or not at
    // all; a failure says why not.
    virtual Status record_game(const GameRecord& r, const GameResults& res,
                               const LocalTime& when) = 0;
};

}  // namespace numbrook
