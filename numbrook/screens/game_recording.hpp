// Recording the game just finished in the history, as its results are first shown.
#pragma once

#include "numbrook/game/results.hpp"
#include "numbrook/screens/app.hpp"

namespace numbrook {

// Records app.record, whose results res were computed at local time `when`, in app.history
// when there is one. Shows nothing, unless it fails: then one "[Error] ..." line.
void record_game(App& app, const GameResults& res, const LocalTime& when);

}  // namespace numbrook
