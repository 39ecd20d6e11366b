#include "numbrook/game/statistics.hpp"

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

// The first index holding the smallest (or largest) value.
std::size_t first_extreme(const std::vector<double>& xs, bool largest) {
    std::size_t best = 0;
    for (std::size_t i = 1; i < xs.size(); ++i)
        if (largest ? xs[i] > xs[best] : xs[i] < xs[best]) best = i;
    return best;
}

double extreme(const std::vector<double>& xs, bool largest) {
    return xs.empty() ? std::nan("") : xs[first_extreme(xs, largest)];
}

// A percentage share with 4 significant digits above 9.99, else 3.
std::string share_text(double x) {
    return format_sig(x, x > 9.99 ? 4 : 3);
}

std::string time_line(double time, double share, std::size_t index) {
    return adaptive_sig(time) + "s (" + float_text(share) + "%) Round " + std::to_string(index + 1);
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

std::string rank_of(double accu) {
    if (accu == 100.0) return "SX+";
    static const struct {
        double bound;
        const char* rank;
    } rows[] = {{97.5, "SX"}, {95.0, "EX+"}, {92.5, "EX"}, {90.0, "X+"}, {87.5, "X"},
                {85.0, "S+"}, {82.5, "S"},   {80.0, "A+"}, {75.0, "A"},  {70.0, "B+"},
                {65.0, "B"},  {60.0, "C"},   {50.0, "D"},  {25.0, "F"}};
    for (const auto& row : rows)
        if (accu >= row.bound) return row.rank;
    return "F-";
}

// Sum of min(k, m) for k = 1..n: the score of a game answered entirely correctly.
Whole highest_score(const Whole& n, const Whole& m) {
    if (n <= 0) return 0;
    if (m <= 0) return n * m;
    if (n <= m) return n * (n + 1) / 2;
    return m * (m + 1) / 2 + (n - m) * m;
}

ResultTexts compute_statistics(SessionRecord& r, const Whole& max_combo, const LocalTime& now) {
    ResultTexts t;
    const std::vector<double>& times = r.timestorage;
    const std::size_t count = times.size();
    const Whole n(static_cast<unsigned long>(count));

    split_minutes(r.total_time, r.time_min, r.time_sec);
    t.total_time =
        whole_text(r.time_min) + "m " + format_sig(r.time_sec, r.time_sec > 10 ? 4 : 3) + "s";

    r.avgtime = neumaier_sum(times) / static_cast<double>(count);
    t.average = format_sig(r.avgtime, 3) + "s";

    const double c = true_div(r.correct, n) * 100;
    const double w = true_div(r.wrong, n) * 100;
    t.correct_share = share_text(c);
    r.text_wrong_accu = share_text(w);

    r.text_real_accu = adaptive_sig(r.real_accu);

    std::size_t min_i = 0, max_i = 0, med_i = 0;
    if (count > 0) {
        min_i = first_extreme(times, false);
        max_i = first_extreme(times, true);
        const std::size_t k = (count + 1) / 2 - 1;
        med_i = first_index_of(times, kth_smallest(times, k));
        t.minimum = time_line(times[min_i], extreme(r.time_per_store, false), min_i);
        t.maximum = time_line(times[max_i], extreme(r.time_per_store, true), max_i);
        const double med_share =
            r.time_per_store.size() > k ? kth_smallest(r.time_per_store, k) : std::nan("");
        t.median = time_line(times[med_i], med_share, med_i);
    }
    // Round numbers from 1; a game without rounds (never started by the menu) holds zeros.
    auto round_number = [&](std::size_t i) {
        return count > 0 ? Whole(static_cast<unsigned long>(i + 1)) : Whole(0);
    };
    r.round_stat = {round_number(min_i), round_number(max_i), round_number(med_i)};

    t.rank = rank_of(r.real_accu);
    t.highest_score = whole_text(highest_score(n, max_combo));
    t.perfect = r.real_accu == 100.0 ? "Perfect!!" : "";
    r.date = date_text(now);
    return t;
}

}  // namespace numbrook
