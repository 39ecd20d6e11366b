// The About screen.
#pragma once

#include "numbrook/screens/app.hpp"

namespace numbrook {

void about_screen(App& app);

}  // namespace numbrook
