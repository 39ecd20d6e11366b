// The commands of the history: `numbrook stats` and `numbrook import`, and the history that
// a game records in.
#pragma once

#include <memory>

#include "numbrook/program/command_line.hpp"
#include "numbrook/records/history.hpp"
#include "numbrook/screens/app.hpp"

namespace numbrook {

// The history that games record in, opened at start-up: nullptr (after one "[Error] ..."
// line on the console) when games cannot be recorded.
std::unique_ptr<History> open_history_for_play(App& app);
// `numbrook stats`: the report on app.console, coloured unless colour is false; problems on
// errors. The exit status.
int run_stats(App& app, const CommandLine& command, bool colour, Console& errors);
// `numbrook import FILE...`: one line a file on app.console. The exit status: 1 when some file
// could not be imported.
int run_import(App& app, const CommandLine& command);

}  // namespace numbrook
