// One game's rounds: countdown, status lines, questions and answers.
#pragma once

#include "numbrook/screens/app.hpp"

namespace numbrook {

// Plays the rounds of app.config and fills app.record.
void play_rounds(App& app);

}  // namespace numbrook
