// The results of a finished game, computed once from its record, as numbers: the screens,
// the award and the saved-game writer make their texts from them.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "numbrook/game/game_record.hpp"

namespace numbrook {

// A round's time as the results count it.
struct RoundTime {
    double seconds = 0;  // end - start, rounded by adaptive_round
    double share = 0;    // seconds / total time x 100 in percent, rounded alike

    // Field by field.
    bool operator==(const RoundTime&) const = default;
};

// The round of the fastest, the slowest or the median time, and the share shown beside it.
struct MarkedRound {
    std::size_t round = 0;  // the round number, from 1
    double seconds = 0;     // its rounded time
    double share = 0;       // the smallest, largest or median of all rounds' shares

    // Field by field.
    bool operator==(const MarkedRound&) const = default;
};

// The three marked rounds. A time held by several rounds marks the first of them.
struct TimeMarks {
    MarkedRound fastest, slowest, median;

    // Field by field.
    bool operator==(const TimeMarks&) const = default;
};

// The letter ranks, best first.
enum class Rank { SXPlus, SX, EXPlus, EX, XPlus, X, SPlus, S, APlus, A, BPlus, B, C, D, F, FMinus };

struct GameResults {
    Whole minutes;                       // whole minutes of the total time
    double seconds = 0;                  // the seconds left over, at most 60
    std::vector<RoundTime> round_times;  // one for each round of the record, in order
    double average = 0;                  // mean of the rounded times (nan without rounds)
    double right_share = 0;              // right answers as a percentage of the rounds
    double wrong_share = 0;              // wrong answers alike
    std::optional<TimeMarks> marks;      // none in a game without rounds
    Whole highest_score;                 // the score of the same game answered all right
    Rank rank = Rank::FMinus;
    bool perfect = false;  // the accuracy is exactly 100

    // Field by field.
    bool operator==(const GameResults&) const = default;
};

// The results of the game in r, with max_combo the most one answer scores (MaxComboScore).
GameResults compute_results(const GameRecord& r, const Whole& max_combo);

// The text of a share of answers as the results screen prints it and the award reads it
// back: 4 significant digits above 9.99, else 3.
std::string share_text(double percent);
// The rank's name as shown: "SX+", "SX", "EX+", ..., "F", "F-".
const char* rank_name(Rank rank);

// Whole minutes and the seconds left, as repeatedly taking 60 off while more than 60 remain.
void split_minutes(double total, Whole& minutes, double& seconds);
// Compensated (Neumaier) sum in list order.
double neumaier_sum(const std::vector<double>& xs);
// The rank of an accuracy; nan falls through every row to F-.
Rank rank_of(double accuracy);
// Sum of min(k, m) for k = 1..n: the score of a game answered entirely correctly.
Whole highest_score(const Whole& n, const Whole& m);

}  // namespace numbrook
