// The Save Slot screen: five stored game configurations and their share codes.
#pragma once

#include "numbrook/screens/app.hpp"

namespace numbrook {

void preset_slots_screen(App& app);

}  // namespace numbrook
