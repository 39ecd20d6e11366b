// The game options menu: rounds, range, operations, mode, presets and Start.
#pragma once

#include "numbrook/app.hpp"

namespace numbrook {

enum class OptionsResult { Start, Back, Redraw };
// Draws the menu and reads commands until Start, Back or Redraw.
OptionsResult game_options_menu(App& app);

}  // namespace numbrook
