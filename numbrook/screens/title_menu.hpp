// The title menu and the exit confirmation.
#pragma once

#include "numbrook/screens/app.hpp"

namespace numbrook {

// Play opens the game options menu, Exit ends the program, Stay draws the title menu again.
enum class TitleChoice { Play, Exit, Stay };
// Draws the title menu, reads one command and runs what it opens.
TitleChoice title_menu(App& app);
// The exit confirmation screen until a yes (true) or no (false) answer.
bool confirm_exit(App& app);

}  // namespace numbrook
