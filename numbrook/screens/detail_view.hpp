// The detail view of a finished game: times and questions round by round.
#pragma once

#include "numbrook/game/results.hpp"
#include "numbrook/screens/app.hpp"

namespace numbrook {

// Shows app.record round by round, with the times of its results res, until it is left.
void detail_view(App& app, const GameResults& res);

}  // namespace numbrook
