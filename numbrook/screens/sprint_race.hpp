// The sprint's screens: the race on one line that keeps the time left current (at a terminal
// answers are taken key by key, the moment they are right; from a pipe one line an answer),
// and its end: the score, the bests, the speed and the slowest questions.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "numbrook/game/sprint.hpp"
#include "numbrook/screens/app.hpp"

namespace numbrook {

// Races once over the questions of `draws`: until the time runs out (finished), or Ctrl-C or
// the end of input ends it early. The clock stands still while the program is stopped.
SprintRace run_sprint_race(App& app, const SprintSetup& setup, Random& draws, bool daily,
                           const std::string& date);

// The end of a race, against the bests from before it.
void show_sprint_end(App& app, const SprintRace& race, const SprintBests& before);

// After a finished race: true to race again (r or Enter), false to leave (q, Ctrl-C, the end
// of input). At a terminal one key; from a pipe one line.
bool sprint_again(App& app);

}  // namespace numbrook
