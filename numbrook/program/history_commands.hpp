// The commands of the history: `numbrook stats` and `numbrook import`.
#pragma once

#include "numbrook/program/command_line.hpp"
#include "numbrook/program/commands.hpp"
#include "numbrook/screens/app.hpp"

namespace numbrook {

// `numbrook stats`'s work once start-up is done: the report on app.console; problems on
// started.errors. The exit status: 1 when the history could not be read.
int stats_command(App& app, const CommandLine& command, Started& started);
// `numbrook import FILE...`'s work once start-up is done: one line a file on app.console,
// shown as each file is done; the files left once the output is gone are not imported. The
// exit status: 1 when some file could not be imported.
int import_command(App& app, const CommandLine& command, Started& started);

// `numbrook stats` with its start-up: coloured as the settings say when colour is true (as at
// a terminal), else plain; problems on errors.
int run_stats(App& app, const CommandLine& command, bool colour, Console& errors);
// `numbrook import FILE...` with its start-up.
int run_import(App& app, const CommandLine& command);

}  // namespace numbrook
