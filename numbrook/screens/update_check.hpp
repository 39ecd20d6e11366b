// The Check For Update screen.
#pragma once

#include "numbrook/screens/app.hpp"

namespace numbrook {

void update_check_screen(App& app);

}  // namespace numbrook
