// `numbrook coach`: a coach session over the history's facts, recorded in the history.
#pragma once

#include <optional>

#include "numbrook/game/coach_scheduler.hpp"
#include "numbrook/program/command_line.hpp"
#include "numbrook/program/commands.hpp"
#include "numbrook/records/history_session.hpp"
#include "numbrook/screens/app.hpp"

namespace numbrook {

// The questions of a session when neither --questions nor --minutes is given.
inline constexpr std::int64_t default_coach_questions = 20;

// Where new facts come from: the options given, else the operations and range of the last
// classic game (a range of whole numbers only), else addition and multiplication over 2..12.
NewFactRule new_fact_rule(const CoachOptions& options, const std::optional<HistorySetup>& last);
// The coach's work once start-up is done: a session on app.console in the player's colours,
// recorded in the history (a history that cannot be opened or read: a session of new facts,
// not recorded, after one "[Error] ..." line); then its summary. The exit status: 0.
int coach_command(App& app, const CommandLine& command, Started& started);
// `numbrook coach` with its start-up.
int run_coach(App& app, const CommandLine& command);

}  // namespace numbrook
