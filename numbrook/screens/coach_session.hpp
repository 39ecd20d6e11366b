// A coach session: the facts the scheduler picks asked one by one on plain lines, each answer
// marked at once (with the right answer and its working after a miss or a slow answer), and
// the summary at the end.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "numbrook/game/coach_scheduler.hpp"
#include "numbrook/game/coach_summary.hpp"
#include "numbrook/screens/app.hpp"

namespace numbrook {

// What a session is set to.
struct CoachSetup {
    std::optional<std::int64_t> questions;  // ends after this many questions
    std::optional<double> minutes;          // ends at the first question after this long
    std::optional<double> target;           // the time target of every fact; none: each one's
    std::function<double(const Fact&)> own_target;  // the player's target for a fact
    std::int64_t met = 0, due_today = 0;            // facts met before, and due today
};

// A session as played.
struct CoachPlay {
    std::vector<CoachAnswer> answers;  // in the order asked
    bool ended_by_input = false;       // end of input or Ctrl-C ended it
};

// Asks the scheduler's facts until the setup's length is reached, no fact is left, or the
// input ends; the answers are the session's whatever ended it.
CoachPlay play_coach(App& app, CoachScheduler& scheduler, const CoachSetup& setup);
// The summary of a session.
void show_coach_summary(Screen& sc, const CoachSummary& s);

}  // namespace numbrook
