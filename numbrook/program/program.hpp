// Start-up and the main loop of the game: the title menu, the game options menu and games.
#pragma once

#include "numbrook/screens/app.hpp"

namespace numbrook {

// Creates what is missing of the data and saves folders from the built-in defaults, and
// removes the temporary files that writes cut short by a crash left there.
void prepare_folders(App& app);
// What start-up takes from the command line and the environment, read once by main.
struct StartOptions {
    bool record_history = false;  // open the history file and record every game in it
    bool no_color = false;        // NO_COLOR is set and not empty: no colour sequences
};

// Start-up in order (folders, the history when asked for, settings, palette, profile), then
// the main loop until Exit. Returns the exit status; end of input ends it with 0.
int run(App& app, StartOptions options = {});

}  // namespace numbrook
