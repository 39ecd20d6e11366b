// One game: countdown and rounds, results screen, and the EXP award of Next Game.
#pragma once

#include "numbrook/app.hpp"

namespace numbrook {

// Plays the rounds of app.config and fills app.record.
void play_rounds(App& app);
// Computes the statistics and runs the results screen until Next Game.
void results_screen(App& app);
// Awards EXP for the game in app.record, writes the profile.
void award_exp(App& app);

}  // namespace numbrook
