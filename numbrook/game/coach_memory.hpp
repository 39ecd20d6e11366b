// The coach's model of a player's memory of one fact: FSRS-6, the free spaced repetition
// scheduler of Ye et al. (version 6, with its published default parameters), on grades read
// from the answer's time against the player's bar. The model keeps a fact's stability (the
// days until the chance of a fluent answer falls to 90 %) and difficulty (1 to 10); the chance
// that the next answer is fluent is FSRS's retrievability, which falls as a power of the time
// since the last answer.
//
// Grades: a wrong answer is Again, and so is a right one that took more than twice the bar (it
// was worked out, not recalled); a right answer over the bar but within twice it is Hard, a
// weaker success that still lengthens the stability; within the bar Good; within half of it
// (or, where the first key was timed, with the first key within a third of it) Easy. A second
// answer on the same day goes through FSRS's same-day rule, which barely moves a stability up:
// a fact answered fast again a few minutes later is not known for longer for it.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "numbrook/game/coach_fact.hpp"
#include "numbrook/game/fluency.hpp"

namespace numbrook {

// FSRS-6's default parameters w0 .. w20.
inline constexpr std::array<double, 21> fsrs6_defaults = {
    0.212,  1.2931, 2.3065, 8.2956, 6.4133, 0.8334, 3.0194, 0.001,  1.8722, 0.1666, 0.796,
    1.4835, 0.0614, 0.2629, 1.6483, 0.6014, 1.8729, 0.5425, 0.0912, 0.0658, 0.1542};

// FSRS's grades.
enum class Grade { Again = 1, Hard = 2, Good = 3, Easy = 4 };

// What the model keeps of a fact.
struct MemoryState {
    double stability = 0;       // days; 0: never answered
    double difficulty = 0;      // 1 .. 10 once answered
    double last_at = 0;         // when last answered: seconds since 1970-01-01 UTC
    std::int64_t last_day = 0;  // the player's local day then (days since 1970-01-01)

    // True once the fact has been answered.
    bool met() const { return stability > 0; }
    // Field by field.
    bool operator==(const MemoryState&) const = default;
};

// The grade of an answer against the bar (seconds); `thinking` is the time to the first key
// where it was timed.
Grade grade_of(bool right, double seconds, std::optional<double> thinking, double bar);

// The state after an answer of this grade at `at` (seconds since 1970 UTC) on local day `day`.
MemoryState remember(const MemoryState& m, Grade g, double at, std::int64_t day);

// The chance that an answer at `at` is fluent: FSRS's retrievability; 0 for a fact never met.
double fluent_chance(const MemoryState& m, double at);

// When the chance falls to `retention` (0 < retention < 1), in seconds since 1970 UTC; the
// last answer's moment for a fact never met.
double due_at(const MemoryState& m, double retention);

// FSRS-6's forgetting curve: retrievability after `days` at stability `stability`.
double retrievability(double days, double stability);
// The days after which retrievability falls to `retention` at this stability.
double interval_days(double stability, double retention);

// One answer to a fact, as the model and the fluency read it.
struct FactAnswer {
    bool right = false;
    double seconds = 0;              // from the question shown to Enter
    std::optional<double> thinking;  // to the first key, where it was timed
    double at = 0;                   // when Enter came: seconds since 1970 UTC
    std::int64_t day = 0;            // the player's local day then
    double bar = default_bar;        // the bar it was held to
};

// A fact as the coach keeps it: the model's state, its last asks and its misses of the day.
struct FactMemory {
    Fact fact;
    MemoryState memory;
    RecentAsks recent;
    std::int64_t misses_today = 0;  // wrong answers on memory.last_day

    // Field by field.
    bool operator==(const FactMemory&) const = default;
};

// The fact after an answer: its state, its last asks and its misses of the day.
void record_answer(FactMemory& f, const FactAnswer& a);

}  // namespace numbrook
