// `numbrook sprint [--seconds N] [--ops OPS] [--range LO HI] [--daily]`: races against the
// clock, recorded in the history, until the player leaves.
#pragma once

#include <optional>
#include <span>
#include <string>

#include "numbrook/program/command_line.hpp"
#include "numbrook/program/commands.hpp"
#include "numbrook/program/startup.hpp"
#include "numbrook/screens/app.hpp"

namespace numbrook {

// Reads the arguments after "sprint" into c.sprint: nullopt when they are right, else the
// usage error's message ("--seconds takes a whole number from 10 to 3600, not '5'").
std::optional<std::string> read_sprint_args(std::span<const std::string> args, CommandLine& c);

// The sprint's work once start-up is done: races on app.console until the player leaves, each
// recorded in the history (one that cannot be opened or read: the races go on unrecorded,
// after one "[Error] ..." line). The exit status: 0.
int sprint_command(App& app, const CommandLine& command, Started& started);
// `numbrook sprint` with its start-up, for the tests and the fixed-clock program.
int run_sprint(App& app, const CommandLine& command, const Environment& env = {});

}  // namespace numbrook
