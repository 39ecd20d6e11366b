// The title menu and the exit confirmation.
#pragma once

#include "numbrook/app.hpp"

namespace numbrook {

enum class TitleResult { Play, Exit, Again };
// Draws the title menu, reads one command and runs what it opens.
TitleResult title_menu(App& app);
// The exit confirmation screen until a yes (true) or no (false) answer.
bool confirm_exit(App& app);

}  // namespace numbrook
