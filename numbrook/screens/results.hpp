// The results screen of a finished game and its session info.
#pragma once

#include "numbrook/screens/app.hpp"

namespace numbrook {

// Computes the results of app.record once and runs the results screen until Next Game.
void results_screen(App& app);

}  // namespace numbrook
