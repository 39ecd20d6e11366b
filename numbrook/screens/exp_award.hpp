// Next Game's experience award: the steps of the gain, the level before and after, and the
// profile written.
#pragma once

#include "numbrook/game/results.hpp"
#include "numbrook/screens/app.hpp"

namespace numbrook {

// Awards EXP for the game in app.record, whose results are res, and writes the profile.
void award_exp(App& app, const GameResults& res);

}  // namespace numbrook
