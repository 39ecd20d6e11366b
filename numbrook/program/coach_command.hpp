// `numbrook coach`: a coach session over the history's facts, recorded in the history.
#pragma once

#include <optional>

#include "numbrook/game/coach_scheduler.hpp"
#include "numbrook/program/command_line.hpp"
#include "numbrook/program/commands.hpp"
#include "numbrook/records/history_session.hpp"
#include "numbrook/screens/app.hpp"

namespace numbrook {

// The longest of today's practice (neither --questions nor --minutes), in minutes.
inline constexpr double daily_minutes = 10;

// What a session drills: the options given, else the operations and range of the last classic
// game (a range of whole numbers only), else addition and multiplication over 2..12.
FactRange session_range(const CoachOptions& options, const std::optional<HistorySetup>& last);
// The coach's work once start-up is done: a session on app.console in the player's colours at
// the bar --target sets (and data/coach_bar.txt remembers), recorded in the history (a history
// that cannot be opened or read: a session of new facts, not recorded, after one "[Error] ..."
// line); then its summary, and for today's practice the days in a row and the minutes a day.
// The exit status: 0.
int coach_command(App& app, const CommandLine& command, Started& started);
// `numbrook coach` with its start-up.
int run_coach(App& app, const CommandLine& command);

}  // namespace numbrook
