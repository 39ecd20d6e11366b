// The Save Game screen: a finished game written to a new file.
#pragma once

#include "numbrook/screens/app.hpp"

namespace numbrook {

void save_game_screen(App& app);

}  // namespace numbrook
