// The history's summaries by day (schema version 5), kept in the same transaction as each
// session so that the report of any period reads a few thousand rows: sessions by day and
// kind, the counts of answer times by day, month and year (time_histogram.hpp), the records
// of each setup by day, and each day's slowest answers and most missed questions. The
// migration that builds them for an older history adds many sessions at once through the same
// class, so a session counts the same however it came.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "numbrook/records/history_session.hpp"
#include "numbrook/records/sqlite.hpp"
#include "numbrook/records/time_histogram.hpp"

namespace numbrook {

// The tables, which history version 5 adds.
extern const char* const day_summaries_schema;

// The slowest answers kept for each day, and the most missed questions.
inline constexpr std::int64_t slowest_per_day = 10;
inline constexpr std::int64_t missed_per_day = 20;

// The spans the counts of times are kept for (time_bins.span): a day, a month, a year.
enum class TimeSpan { Day = 0, Month = 1, Year = 2 };
// The first day of the span that holds `day`.
std::int64_t span_start(TimeSpan span, std::int64_t day);

// A game that counts for records: it has rounds, every one of them was answered (nothing but
// blanks typed is no answer), and at least counted_accuracy percent were right. Speed records
// are medians of its right answers.
inline constexpr std::int64_t counted_accuracy = 80;
bool counts_for_records(const HistorySession& s);
// The lower median time of the session's right answers, to the hundredth of a second; none
// without a right answer.
std::optional<double> right_median(const HistorySession& s);

// Both, from the rounds given one by one (a session whose rounds are streamed).
class SessionMarks {
  public:
    void add(const HistoryRound& r);
    bool counts() const;
    std::optional<double> right_median() const { return right_times_.right_median(); }

  private:
    std::int64_t rounds_ = 0, right_ = 0;
    bool blank_ = false;
    TimeHistogram right_times_;
};

// A session as the summaries count it.
struct SummarySession {
    std::int64_t id = 0;
    SessionKind kind = SessionKind::Classic;
    std::int64_t day = 0;
    std::optional<std::int64_t> setup_id;
    std::int64_t questions = 0, right = 0;
    double accuracy = 0;
    bool counts = false;
    std::optional<double> right_median;
};

// One of its rounds.
struct SummaryRound {
    std::int64_t number = 0;     // from 1
    std::string_view operation;  // its shown sign; "" for two operations
    std::int64_t digits = 0;
    bool right = false;
    double seconds = 0;
    std::string_view question;
    std::optional<std::string_view> expected;
};

// Adds sessions to the day summaries: counted in memory by add() and add_round(), written by
// flush().
class DaySummaries {
  public:
    // Prepares the statements on the history's connection.
    Status prepare(sql::Database& db);
    // Counts a session, then each of its rounds (the texts are copied where kept).
    void add(const SummarySession& s);
    void add_round(const SummarySession& s, const SummaryRound& r);
    // Writes everything counted since the last flush, in the caller's transaction; nothing is
    // left counted afterwards, whether it succeeded or not.
    Status flush();

  private:
    struct Kinds {
        std::int64_t sessions = 0, counted = 0, questions = 0, right = 0;
    };
    struct Bests {
        std::int64_t games = 0, counted = 0;
        std::optional<double> fastest;
        double accuracy = 0;
        std::int64_t right = 0;
    };
    struct Slow {
        double seconds;
        std::int64_t session, number;
    };
    struct Missed {
        std::optional<std::string> expected;
        std::int64_t misses = 0, last_session = 0;
    };
    Status write_times();
    Status write_slowest();
    Status write_missed();
    void clear();

    std::map<std::pair<std::int64_t, std::string>, Kinds> kinds_;
    std::map<std::tuple<int, std::int64_t, std::string, std::int64_t>, TimeHistogram> times_;
    std::map<std::tuple<std::int64_t, std::int64_t, std::string>, Bests> bests_;
    std::map<std::int64_t, std::vector<Slow>> slowest_;
    std::map<std::pair<std::int64_t, std::string>, Missed> missed_;
    sql::Statement add_kind_, find_times_, put_times_, add_best_, add_slow_, trim_slow_, add_miss_,
        trim_missed_;
};

}  // namespace numbrook
