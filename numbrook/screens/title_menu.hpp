// The title menu and the exit confirmation.
#pragma once

#include "numbrook/screens/app.hpp"

namespace numbrook {

// Play opens the game options menu; Exit ends the program.
enum class TitleChoice { Play, Exit };
// The title menu and the screens it opens, until Play or a confirmed Exit.
TitleChoice title_menu(App& app);
// The exit confirmation screen until a yes (true) or no (false) answer.
bool confirm_exit(App& app);

}  // namespace numbrook
