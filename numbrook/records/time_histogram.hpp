// How long answers took, counted: for each time in hundredths of a second, the questions
// answered in that time and how many of them were right. The history keeps one such count per
// day, month and year of each operation and size (table `time_bins`), so that the medians of
// any period are read from a few dozen of them, in a compact form of its own.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "numbrook/text/result.hpp"

namespace numbrook {

// A time in hundredths of a second, rounded to the nearest: the unit of the history's
// summaries of times. Below 0 or not a number counts as 0; a time beyond 10^12 s as 10^14.
std::int64_t centis_of(double seconds);

// The answers of one time.
struct TimeCount {
    std::int64_t centis = 0;
    std::int64_t questions = 0;
    std::int64_t right = 0;  // at most questions

    // Field by field.
    bool operator==(const TimeCount&) const = default;
};

class TimeHistogram {
  public:
    // Counts `questions` answers of this time, `right` of them right.
    void add(std::int64_t centis, std::int64_t questions, std::int64_t right);
    // Counts every answer of the other one too.
    void merge(const TimeHistogram& other);

    std::int64_t questions() const { return questions_; }
    std::int64_t right() const { return right_; }
    bool empty() const { return counts_.empty(); }
    // By ascending time, no time twice, none without answers.
    const std::vector<TimeCount>& counts() const { return counts_; }

    // The lower median time of all answers, in seconds; none without answers.
    std::optional<double> median() const;
    // The lower median time of the right answers; none without a right answer.
    std::optional<double> right_median() const;

    // The compact form: for each time, ascending, the step from the time before (from 0 for
    // the first), the questions and the right answers, each as an unsigned LEB128 number.
    std::string encode() const;
    // The counts of a compact form; fails on anything encode() cannot have written (a time
    // not above the one before, more right than questions, a number that does not end or
    // overflows), naming the fault.
    static Result<TimeHistogram> decode(std::string_view bytes);

    // Field by field.
    bool operator==(const TimeHistogram&) const = default;

  private:
    std::vector<TimeCount> counts_;
    std::int64_t questions_ = 0, right_ = 0;
};

}  // namespace numbrook
