// The Save Game screen: a finished game written to a new file, never over an existing one.
#pragma once

#include "numbrook/game/results.hpp"
#include "numbrook/screens/app.hpp"

namespace numbrook {

// Name (by default from the local time), folder (by default the saves folder, created when
// missing) and format (JSON by default), then the save of app.record with its results res.
// Returns after a save or "x".
void save_game_screen(App& app, const GameResults& res);

}  // namespace numbrook
