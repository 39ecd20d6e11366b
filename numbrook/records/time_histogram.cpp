#include "numbrook/records/time_histogram.hpp"

#include <algorithm>
#include <cmath>

namespace numbrook {

std::int64_t centis_of(double seconds) {
    if (!(seconds >= 0)) return 0;
    if (seconds > 1e12) return static_cast<std::int64_t>(1e14);
    return std::llround(seconds * 100);
}

void TimeHistogram::add(std::int64_t centis, std::int64_t questions, std::int64_t right) {
    if (questions <= 0) return;
    right = std::clamp<std::int64_t>(right, 0, questions);
    questions_ += questions;
    right_ += right;
    // Answers mostly come in no order: the place by binary search.
    const auto at =
        std::lower_bound(counts_.begin(), counts_.end(), centis,
                         [](const TimeCount& c, std::int64_t t) { return c.centis < t; });
    if (at != counts_.end() && at->centis == centis) {
        at->questions += questions;
        at->right += right;
        return;
    }
    counts_.insert(at, TimeCount{centis, questions, right});
}

void TimeHistogram::merge(const TimeHistogram& other) {
    if (other.counts_.empty()) return;
    std::vector<TimeCount> merged;
    merged.reserve(counts_.size() + other.counts_.size());
    auto a = counts_.cbegin();
    auto b = other.counts_.cbegin();
    while (a != counts_.end() || b != other.counts_.end()) {
        if (b == other.counts_.end() || (a != counts_.end() && a->centis < b->centis)) {
            merged.push_back(*a++);
        } else if (a == counts_.end() || b->centis < a->centis) {
            merged.push_back(*b++);
        } else {
            merged.push_back({a->centis, a->questions + b->questions, a->right + b->right});
            ++a;
            ++b;
        }
    }
    counts_ = std::move(merged);
    questions_ += other.questions_;
    right_ += other.right_;
}

namespace {

// The time at which the running count first reaches half of `all` (the lower median).
template <class Count>
std::optional<double> lower_median(const std::vector<TimeCount>& counts, std::int64_t all,
                                   Count count) {
    if (all == 0) return std::nullopt;
    std::int64_t seen = 0;
    for (const TimeCount& c : counts) {
        seen += count(c);
        if (seen >= all - seen) return static_cast<double>(c.centis) / 100;
    }
    return std::nullopt;
}

void put_number(std::string& out, std::uint64_t n) {
    do {
        const auto low = static_cast<unsigned char>(n & 0x7f);
        n >>= 7;
        out += static_cast<char>(n != 0 ? (low | 0x80) : low);
    } while (n != 0);
}

// The next number at `at`, moving past it; none when it does not end within the bytes or
// within nine of them (63 bits).
std::optional<std::int64_t> take_number(std::string_view bytes, std::size_t& at) {
    std::uint64_t n = 0;
    for (int shift = 0; at < bytes.size() && shift < 63; shift += 7) {
        const auto b = static_cast<unsigned char>(bytes[at++]);
        n |= static_cast<std::uint64_t>(b & 0x7f) << shift;
        if ((b & 0x80) == 0) return static_cast<std::int64_t>(n);
    }
    return std::nullopt;
}

}  // namespace

std::optional<double> TimeHistogram::median() const {
    return lower_median(counts_, questions_, [](const TimeCount& c) { return c.questions; });
}

std::optional<double> TimeHistogram::right_median() const {
    return lower_median(counts_, right_, [](const TimeCount& c) { return c.right; });
}

std::string TimeHistogram::encode() const {
    std::string out;
    out.reserve(counts_.size() * 4);
    std::int64_t last = 0;
    for (const TimeCount& c : counts_) {
        put_number(out, static_cast<std::uint64_t>(c.centis - last));
        put_number(out, static_cast<std::uint64_t>(c.questions));
        put_number(out, static_cast<std::uint64_t>(c.right));
        last = c.centis;
    }
    return out;
}

Result<TimeHistogram> TimeHistogram::decode(std::string_view bytes) {
    TimeHistogram h;
    std::size_t at = 0;
    std::int64_t last = 0;
    while (at < bytes.size()) {
        const std::optional<std::int64_t> step = take_number(bytes, at),
                                          questions = take_number(bytes, at),
                                          right = take_number(bytes, at);
        if (!step || !questions || !right) return fail("a count of times is cut short");
        if ((!h.counts_.empty() && *step == 0) || *step > INT64_MAX - last)
            return fail("a count of times is out of order");
        if (*questions == 0 || *right > *questions)
            return fail("a count of times has more right answers than questions");
        if (*questions > INT64_MAX - h.questions_) return fail("a count of times is too large");
        last += *step;
        h.counts_.push_back({last, *questions, *right});
        h.questions_ += *questions;
        h.right_ += *right;
    }
    return h;
}

}  // namespace numbrook
