// The game options menu: rounds, range, operations, mode, presets and Start.
#pragma once

#include "numbrook/game/playability.hpp"
#include "numbrook/screens/app.hpp"

namespace numbrook {

enum class OptionsChoice { Start, Back, Redraw };
// Draws the menu and reads commands until Start, Back or Redraw.
OptionsChoice game_options_menu(App& app);
// The "[Error] ..." line Start prints for a configuration that cannot be played.
const char* unplayable_message(Unplayable why);

}  // namespace numbrook
