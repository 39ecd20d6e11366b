// The Save Slot screen: five stored game configurations and their share codes.
#pragma once

#include "numbrook/screens/app.hpp"

namespace numbrook {

// Shows the slots of data/preset_data.json, read afresh at every drawing, and runs the
// create, use, erase, share and enter-code commands until "x" or "-", or a use. Only a use
// changes app.config.
void preset_slots_screen(App& app);

}  // namespace numbrook
