// `numbrook sprint [--seconds N] [--ops OPS] [--range LO HI] [--daily]`: races against the
// clock, recorded in the history, until the player leaves.
#pragma once

#include <string>
#include <variant>
#include <vector>

#include "numbrook/game/sprint.hpp"
#include "numbrook/screens/app.hpp"

namespace numbrook {

// The options of `numbrook sprint`.
struct SprintOptions {
    SprintSetup setup;
    bool daily = false;  // --daily: the day's questions, the same for every player

    // Field by field.
    bool operator==(const SprintOptions&) const = default;
};

// Reads the arguments after "sprint": the options, or the one line (with its line break) that
// says what is wrong with them.
std::variant<SprintOptions, std::string> read_sprint_arguments(
    const std::vector<std::string>& args);

// Races on app.console in the player's colours (none with no_color) until the player leaves,
// each race recorded in the history (one that cannot be opened: the races go on unrecorded,
// after one "[Error] ..." line). The exit status: 0.
int run_sprint(App& app, const SprintOptions& options, bool no_color);

}  // namespace numbrook
