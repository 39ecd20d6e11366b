// A coach session: one line of what it drills, the facts the chooser picks asked one by one on
// plain lines, each answer marked at once (after a miss the right answer, its working and the
// answer typed once by the player), and the summary at the end.
#pragma once

#include <cstdint>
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
    bool daily = false;                     // today's practice (minutes: its longest)
    double bar = default_bar;               // seconds: an answer within it is fluent
    std::size_t set_aside_at = 3;           // misses that set a fact aside for the day
    FactRange range;                        // what it drills
    std::size_t due = 0;                    // facts of the range due at the start
    double started_at = 0;                  // seconds since 1970 UTC at the start
    std::int64_t day = 0;                   // the player's local day
};

// A session as played.
struct CoachPlay {
    std::vector<CoachAnswer> answers;  // in the order asked
    std::optional<SessionEnd> end;     // why it ended before its length, if it did
    bool ended_by_input = false;       // end of input or Ctrl-C ended it
};

// The line that opens a session: "Drills: x on 2 to 12, bar 3.0s, 14 facts due, 10 minutes".
std::string drill_line(const CoachSetup& setup);
// Asks the chooser's facts until the setup's length is reached, the chooser has none left, or
// the input ends; the answers are the session's whatever ended it.
CoachPlay play_coach(App& app, FactChooser& chooser, const CoachSetup& setup);
// The summary of a session.
void show_coach_summary(Screen& sc, const CoachSummary& s);

}  // namespace numbrook
