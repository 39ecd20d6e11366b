#include "numbrook/game/results.hpp"

#include <algorithm>
#include <cmath>

namespace numbrook {

namespace {

// Two stored values are the same value (nan counts as equal to nan).
bool same_value(double a, double b) {
    return a == b || (std::isnan(a) && std::isnan(b));
}

// Ascending order with nan last, a strict weak order even when a value is nan.
bool ascending(double a, double b) {
    return a < b || (!std::isnan(a) && std::isnan(b));
}

std::size_t first_index_of(const std::vector<double>& xs, double v) {
    for (std::size_t i = 0; i < xs.size(); ++i)
        if (same_value(xs[i], v)) return i;
    return 0;
}

// The element at index k of the list in ascending order.
double kth_smallest(std::vector<double> xs, std::size_t k) {
    std::nth_element(xs.begin(), xs.begin() + static_cast<std::ptrdiff_t>(k), xs.end(), ascending);
    return xs[k];
}

// The first index holding the smallest (or largest) value of a list that is not empty.
std::size_t first_extreme(const std::vector<double>& xs, bool largest) {
    std::size_t best = 0;
    for (std::size_t i = 1; i < xs.size(); ++i)
        if (largest ? xs[i] > xs[best] : xs[i] < xs[best]) best = i;
    return best;
}

// The fastest, slowest and median rounds of a game with rounds. The share beside each time
// is taken over the list of shares on its own, not from the same round.
TimeMarks time_marks(const std::vector<double>& seconds, const std::vector<double>& shares) {
    const std::size_t k = (seconds.size() + 1) / 2 - 1;
    const std::size_t fastest = first_extreme(seconds, false);
    const std::size_t slowest = first_extreme(seconds, true);
    const std::size_t median = first_index_of(seconds, kth_smallest(seconds, k));
    return TimeMarks{
        {fastest + 1, seconds[fastest], shares[first_extreme(shares, false)]},
        {slowest + 1, seconds[slowest], shares[first_extreme(shares, true)]},
        {median + 1, seconds[median], kth_smallest(shares, k)},
    };
}

}  // namespace

// Below 2^54 seconds every subtraction of 60 is exact, so the result is total - 60m with m the
// fewest steps that leave at most 60; it is found from the quotient and a short correction
// instead of a loop that would run for ages on a long game. Beyond that (a clock never gets
// there) the same formula gives the nearest split; nan and infinity stay as 0 minutes.
void split_minutes(double total, Whole& minutes, double& seconds) {
    minutes = 0;
    seconds = total;
    if (!(total > 60) || std::isinf(total)) return;
    double m = std::max(0.0, std::floor(total / 60) - 2);
    while (total - 60 * m > 60) m += 1;
    minutes = *whole_from_real(m);
    seconds = total - 60 * m;
}

// Compensated (Neumaier) sum in list order.
double neumaier_sum(const std::vector<double>& xs) {
    double sum = 0.0, correction = 0.0;
    for (double x : xs) {
        const double t = sum + x;
        if (std::fabs(sum) >= std::fabs(x))
            correction += (sum - t) + x;
        else
            correction += (x - t) + sum;
        sum = t;
    }
    return sum + correction;
}

Rank rank_of(double accuracy) {
    if (accuracy == 100.0) return Rank::SXPlus;
    static const struct {
        double bound;
        Rank rank;
    } rows[] = {{97.5, Rank::SX}, {95.0, Rank::EXPlus}, {92.5, Rank::EX}, {90.0, Rank::XPlus},
                {87.5, Rank::X},  {85.0, Rank::SPlus},  {82.5, Rank::S},  {80.0, Rank::APlus},
                {75.0, Rank::A},  {70.0, Rank::BPlus},  {65.0, Rank::B},  {60.0, Rank::C},
                {50.0, Rank::D},  {25.0, Rank::F}};
    for (const auto& row : rows)
        if (accuracy >= row.bound) return row.rank;
    return Rank::FMinus;
}

const char* rank_name(Rank rank) {
    static const char* const names[] = {"SX+", "SX", "EX+", "EX", "X+", "X", "S+", "S",
                                        "A+",  "A",  "B+",  "B",  "C",  "D", "F",  "F-"};
    return names[static_cast<int>(rank)];
}

std::string share_text(double percent) {
    return format_sig(percent, percent > 9.99 ? 4 : 3);
}

// Sum of min(k, m) for k = 1..n: the score of a game answered entirely correctly.
Whole highest_score(const Whole& n, const Whole& m) {
    if (n <= 0) return 0;
    if (m <= 0) return n * m;
    if (n <= m) return n * (n + 1) / 2;
    return m * (m + 1) / 2 + (n - m) * m;
}

GameResults compute_results(const GameRecord& r, const Whole& max_combo) {
    GameResults res;
    const double total = r.total_time();
    const std::size_t count = r.rounds.size();
    const Whole n = whole_u64(count);

    // Each time rounded and read back, and its share computed from the rounded time.
    std::vector<double> seconds(count), shares(count);
    res.round_times.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
        const double s = adaptive_round(r.rounds[i].end - r.rounds[i].start);
        const double share = adaptive_round((s / total) * 100);
        seconds[i] = s;
        shares[i] = share;
        res.round_times[i] = RoundTime{s, share};
    }

    split_minutes(total, res.minutes, res.seconds);
    res.average = neumaier_sum(seconds) / static_cast<double>(count);
    res.right_share = true_div(r.right, n) * 100;
    res.wrong_share = true_div(r.wrong, n) * 100;
    if (count > 0) res.marks = time_marks(seconds, shares);
    res.highest_score = highest_score(n, max_combo);
    res.rank = rank_of(r.accuracy);
    res.perfect = r.accuracy == 100.0;
    return res;
}

}  // namespace numbrook
