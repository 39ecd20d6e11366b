// Start-up and the main loop of the game: the title menu, the game options menu and games.
#pragma once

#include "numbrook/program/commands.hpp"
#include "numbrook/screens/app.hpp"

namespace numbrook {

// The game's work once start-up is done: the main loop until Exit. The exit status: 0.
int game_command(App& app, const CommandLine& c, Started& started);

// What the game's start-up takes from the command line and the environment, for the tests and
// the fixed-clock program (main hands its command line and Environment to run_command).
struct StartOptions {
    bool record_history = false;  // open the history file and record every game in it
    bool no_color = false;        // NO_COLOR is set and not empty: no colour sequences
};

// The game's start-up (run_command with its row), then the main loop until Exit. Returns the
// exit status; end of input ends it with 0.
int run(App& app, StartOptions options = {});

}  // namespace numbrook
