// A coach session as answered, and the figures of its summary.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "numbrook/game/coach_fact.hpp"

namespace numbrook {

// One question of a coach session as it was answered.
struct CoachAnswer {
    Fact fact;
    std::string typed;     // the line typed, verbatim
    std::string expected;  // the answer's text
    bool right = false;
    double seconds = 0;              // from the question shown to Enter
    double target = 0;               // the bar it was held to
    std::optional<double> thinking;  // from the question shown to the first key, where known
    bool fluent_before = false;      // the fact was fluent before this answer
    bool fluent_after = false;       // and after it

    // How the answer went.
    AnswerOutcome outcome() const { return outcome_of(right, seconds, target); }
    // The time from the first key to Enter, where the first key's time is known.
    std::optional<double> typing() const;
};

// The figures of a session's summary.
struct CoachSummary {
    std::size_t questions = 0, in_target = 0, slow = 0, wrong = 0;
    double median = 0;  // the lower median time; 0 without questions
    // The lower medians of the time to the first key and from it to Enter, over the answers
    // whose first key was timed; none without such answers.
    std::optional<double> median_thinking, median_typing;
    std::size_t facts = 0;                            // facts asked
    std::size_t fluent = 0;                           // of them, fluent after their last answer
    std::size_t newly_fluent = 0;                     // of those, not fluent before the session
    std::size_t due_tomorrow = 0, due_in_a_week = 0;  // facts due by then
    std::vector<CoachAnswer> slowest;                 // the slowest answer of each of the five
                                                      // slowest facts, slowest first
};

// The facts listed as the slowest.
inline constexpr std::size_t listed_slowest = 5;

// The summary of the answers; the due counts are the caller's (they need the whole table).
CoachSummary summarise(const std::vector<CoachAnswer>& answers);

}  // namespace numbrook
