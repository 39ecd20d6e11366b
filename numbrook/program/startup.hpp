// The one start-up of every command: what the command's row in the table of commands asks for
// (folders, the history, the settings and colours, the profile), in one order, then its work.
#pragma once

#include "numbrook/program/command_line.hpp"
#include "numbrook/screens/app.hpp"

namespace numbrook {

// What start-up takes from outside the program, read once by main.
struct Environment {
    bool no_color = false;            // NO_COLOR is set and not empty: no colour sequences
    bool output_is_terminal = false;  // standard output is a terminal
    bool dumb_terminal = false;       // TERM is "dumb": the terminal shows no colours
};

// Starts the command of c (the game for Play) as its row asks, then runs it: its exit status.
// Lines of start-up go to app.console, or to errors for a command whose output is data. End
// of input ends any command with status 0 on a fresh line.
int run_command(App& app, const CommandLine& c, const Environment& env, Console& errors);

}  // namespace numbrook
