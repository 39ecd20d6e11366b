#include "numbrook/screens/preset_slots.hpp"

namespace numbrook {

void preset_slots_screen(App& app) {
    app.screen().line("[Info] Save Slot is coming in a later version.");
}

}  // namespace numbrook
