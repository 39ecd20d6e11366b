// The sprint: a race against the clock over questions of the four operations, its score the
// number of questions answered right. The usual setup is the two-minute race players know:
// 2..100 + 2..100, subtraction as addition in reverse, 2..12 x 2..100, division as
// multiplication in reverse.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "numbrook/game/coach_fact.hpp"
#include "numbrook/game/game_config.hpp"
#include "numbrook/seams/random.hpp"

namespace numbrook {

inline constexpr std::int64_t sprint_usual_seconds = 120;
inline constexpr std::int64_t sprint_fewest_seconds = 10, sprint_most_seconds = 3600;
// The largest number --range takes: the questions stay ones a player can answer in a race.
inline constexpr std::int64_t sprint_largest_number = 999999;

// The numbers of a race set by --range: both operands of + and x, the answers and the
// subtrahends of -, the answers and the divisors of ÷ (divisors from 1 up).
struct SprintRange {
    std::int64_t lo = 0, hi = 0;

    // Field by field.
    bool operator==(const SprintRange&) const = default;
};

// What a race is set to; races of equal setups compare their scores.
struct SprintSetup {
    std::vector<Operation> ops = {Operation::Add, Operation::Sub, Operation::Mul, Operation::Div};
    std::optional<SprintRange> range;  // none: the usual ranges
    std::int64_t seconds = sprint_usual_seconds;

    // Field by field.
    bool operator==(const SprintSetup&) const = default;
};

// What `numbrook sprint` is asked for: the setup, and whether the day's questions.
struct SprintOptions {
    SprintSetup setup;
    bool daily = false;  // --daily: the day's questions, the same for every player

    // Field by field.
    bool operator==(const SprintOptions&) const = default;
};

// The setup's operations as shown: "+-x÷", in that order.
std::string sprint_operations(const SprintSetup& setup);
// The setup as the end names it: "+-x÷, 120 s", or with a range "x÷, 2..20, 60 s".
std::string sprint_setup_text(const SprintSetup& setup);

// One question of a race and its answer's text.
struct SprintQuestion {
    Fact fact;
    std::string answer;
};

// The next question: an operation of the setup drawn uniformly, then its numbers, each drawn
// uniformly from its range (for - and ÷ the answer and the subtrahend or divisor); drawn again
// (a few times at most) when it is the question asked just before, `previous`.
SprintQuestion draw_sprint_question(const SprintSetup& setup, Random& random,
                                    const Fact* previous = nullptr);

// One answer given in a race: a miss (Enter on a wrong text) or the right answer.
struct SprintAnswer {
    std::size_t question = 0;  // which question of the race, from 0
    Fact fact;
    std::string expected;
    std::string typed;  // the text as it stood
    bool right = false;
    // From the question shown (or the last miss cleared) to this answer, stops left out.
    double seconds = 0;
    std::optional<double> thinking;  // from the same moment to the first key, where timed
};

// A race as it went.
struct SprintRace {
    SprintSetup setup;
    bool daily = false;
    std::string date;                   // the local date it was raced on, "YYYY-MM-DD"
    std::vector<SprintAnswer> answers;  // in the order given
    double raced = 0;                   // the seconds raced, stops left out
    bool finished = false;              // the time ran out (not Ctrl-C or the end of input)

    // The questions answered right.
    std::int64_t score() const;
    // The Enters on a wrong text (and wrong lines from a pipe).
    std::int64_t misses() const;
};

// A question answered right, with the time it took in all.
struct SprintSlowQuestion {
    Fact fact;
    std::string answer;
    double seconds = 0;       // from the question shown to its right answer
    std::int64_t misses = 0;  // the misses on the way
};

// The questions listed as the slowest.
inline constexpr std::size_t sprint_listed_slowest = 5;

// The figures of the end of a race.
struct SprintFigures {
    std::int64_t score = 0, misses = 0;
    double per_minute = 0;  // right answers per minute raced; 0 when nothing was raced
    // The lower median time of the questions answered right, per operation answered, in the
    // order + - x ÷.
    std::vector<std::pair<Operation, double>> medians;
    std::vector<SprintSlowQuestion> slowest;  // slowest first, the earlier first on a tie
};

SprintFigures sprint_figures(const SprintRace& race);

// A best score and the local date it was raced on ("YYYY-MM-DD").
struct SprintBest {
    std::int64_t score = 0;
    std::string date;

    // Field by field.
    bool operator==(const SprintBest&) const = default;
};

// The best finished races of a setup: of all time, and of today.
struct SprintBests {
    std::optional<SprintBest> setup, today;

    // Field by field.
    bool operator==(const SprintBests&) const = default;
};

// The bests once the race is counted: a finished race with a right answer that beats one (or
// is the first) takes its place; any other race changes nothing (but a today's best of
// another day is gone).
SprintBests with_race(const SprintBests& before, const SprintRace& race);

// The line a daily race's end offers to share: "Numbrook daily 2027-01-02 (+-x÷, 120 s): 47".
std::string sprint_share_line(const SprintRace& race);
// The seed text of the day's questions, the same for every player on that date and setup.
std::string sprint_daily_seed(const std::string& date, const SprintSetup& setup);

}  // namespace numbrook
