// The Account and Customize Account screens.
#pragma once

#include "numbrook/screens/app.hpp"

namespace numbrook {

void account_screen(App& app);

}  // namespace numbrook
