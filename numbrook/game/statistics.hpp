// The statistics of a finished game, computed once for the results screen.
#pragma once

#include <string>
#include <vector>

#include "numbrook/game/session_record.hpp"
#include "numbrook/text/dates.hpp"

namespace numbrook {

// The texts of the results screen.
struct ResultTexts {
    std::string total_time, rank, highest_score, perfect;
    std::string maximum, median, minimum, average;
    std::string correct_share;
};

// Fills time_min, time_sec, avgtime, text_real_accu, text_wrong_accu, round_stat and date
// (from now) and returns the screen's texts. max_combo is MaxComboScore as a whole number.
ResultTexts compute_statistics(SessionRecord& r, const Whole& max_combo, const LocalTime& now);

// Whole minutes and the seconds left, as repeatedly taking 60 off while more than 60 remain.
void split_minutes(double total, Whole& minutes, double& seconds);
// Compensated (Neumaier) sum in list order.
double neumaier_sum(const std::vector<double>& xs);
// The letter rank of an accuracy; nan falls through every row to "F-".
std::string rank_of(double accu);
// Sum of min(k, m) for k = 1..n: the score of a game answered entirely correctly.
Whole highest_score(const Whole& n, const Whole& m);

}  // namespace numbrook
