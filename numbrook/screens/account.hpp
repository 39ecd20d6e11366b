// The Account and Customize Account screens.
#pragma once

#include "numbrook/screens/app.hpp"

namespace numbrook {

// Shows the player's name, country and level; "c" opens Customize Account, where the name,
// the country and both name colours change in memory, and leaving it writes the profile.
void account_screen(App& app);

}  // namespace numbrook
