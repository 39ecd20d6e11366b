// The progress report's figures, read from the history's summaries by day, for the whole
// history or a period (--since) alike, and the coach's table of facts for fluency. The CSV is
// history_csv.hpp.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "numbrook/game/fluency.hpp"
#include "numbrook/records/history.hpp"

namespace numbrook {

// The questions of one group: an operation, or an operand size.
struct GroupFigures {
    std::string operation;    // "+", "-", "x", "÷", or "" for questions of two operations
    std::int64_t digits = 0;  // digits of the larger operand; 0 for two operations
    std::int64_t questions = 0;
    std::int64_t right = 0;
    double median = 0;  // median time of every answer, to the hundredth of a second
    std::optional<double> right_median;  // of the right answers; none without one

    // Field by field.
    bool operator==(const GroupFigures&) const = default;
};

// One day of the calendar.
struct DayFigures {
    std::int64_t day = 0;  // day number (history_session.hpp)
    std::int64_t games = 0;
    std::int64_t questions = 0;

    // Field by field.
    bool operator==(const DayFigures&) const = default;
};

// Sessions by kind.
struct KindCounts {
    std::int64_t classic = 0, coach = 0, sprint = 0;

    // Field by field.
    bool operator==(const KindCounts&) const = default;
};

// One game of the trend.
struct TrendPoint {
    std::int64_t day = 0;
    double median = 0;  // the game's median time of right answers

    // Field by field.
    bool operator==(const TrendPoint&) const = default;
};

// A sprint setup's best score of a day.
struct ScorePoint {
    std::int64_t day = 0;
    std::int64_t score = 0;

    // Field by field.
    bool operator==(const ScorePoint&) const = default;
};

// The personal bests of one setup and kind (classic games, sprints), from its sessions that
// count for records (counts_for_records): the fastest median of right answers, the best
// accuracy and the best score (right answers), each with the day it was first reached.
struct SetupBests {
    HistorySetup setup;
    SessionKind kind = SessionKind::Classic;
    std::int64_t games = 0;                // every session of it
    std::optional<double> fastest_median;  // none when no session of it counts
    std::int64_t fastest_day = 0;
    std::optional<double> best_accuracy;  // likewise
    std::int64_t best_accuracy_day = 0;
    std::optional<std::int64_t> best_score;  // likewise
    std::int64_t best_score_day = 0;
    std::vector<ScorePoint> scores;  // sprints: each day's best, the last days played, oldest first

    // Field by field.
    bool operator==(const SetupBests&) const = default;
};

// One question among the slowest answers, named once.
struct AnsweredQuestion {
    std::string question, typed;  // its slowest answer
    std::optional<std::string> expected;
    bool right = false;
    double seconds = 0;
    std::int64_t day = 0;
    std::int64_t answers = 1;  // its answers among each day's slowest
    double median = 0;         // their lower median time

    // Field by field.
    bool operator==(const AnsweredQuestion&) const = default;
};

// A question answered wrong more than others.
struct MissedQuestion {
    std::string question;
    std::optional<std::string> expected;
    std::int64_t misses = 0;

    // Field by field.
    bool operator==(const MissedQuestion&) const = default;
};

// The median time of right answers of one operation over one stretch of days.
struct SpeedPoint {
    std::int64_t day = 0;          // the stretch's first day
    std::optional<double> median;  // none without a right answer in it
    std::int64_t right = 0;

    // Field by field.
    bool operator==(const SpeedPoint&) const = default;
};

// The stretch of days of the speed chart: the history or period is drawn in as many
// stretches as the chart has columns, of a day, a week (from Monday) or a month.
enum class SpeedStretch { Day, Week, Month };

struct SpeedSeries {
    std::string operation;
    std::vector<SpeedPoint> points;  // oldest first, one per stretch from the chart's first

    // Field by field.
    bool operator==(const SpeedSeries&) const = default;
};

// One fact as the fluency map shows it.
struct FactFluency {
    std::string operand1, operand2;
    Fluency state = Fluency::NotMet;

    // Field by field.
    bool operator==(const FactFluency&) const = default;
};

// The fluency of one operation: a map of its facts whose two numbers (a and b of + and x, the
// difference and b of -, the quotient and the divisor of ÷, as the coach ranges facts) lie in
// 0..map_most, rows and columns the numbers met, each cell a fact's state (NotMet where never
// asked), and the other facts met whose numbers lie within two digits, counted.
struct FluencyMap {
    std::string operation;
    std::vector<std::int64_t> rows, columns;  // the first and second numbers
    std::vector<Fluency> cells;               // rows.size() x columns.size(), row by row
    std::vector<FactFluency> facts;           // the facts met of the map, as stored
    std::int64_t fluent = 0;                  // fluent cells
    std::int64_t beyond_met = 0;              // facts met beyond the map, numbers within 99

    // The cells: facts of the map.
    std::int64_t size() const { return static_cast<std::int64_t>(cells.size()); }
    // Field by field.
    bool operator==(const FluencyMap&) const = default;
};

inline constexpr std::int64_t calendar_days = 7 * 12;
inline constexpr std::size_t trend_games = 30;
inline constexpr std::size_t listed_questions = 10;
inline constexpr std::size_t listed_setups = 10;
// The largest number of the fluency map (XtraMath's tables go to 12).
inline constexpr std::int64_t map_most = 12;
// The stretches the speed chart draws at most.
inline constexpr std::size_t speed_columns = 40;

struct ProgressReport {
    std::optional<std::int64_t> since;  // the first day counted; none: the whole history
    std::int64_t today = 0;             // the last day of the calendar
    std::int64_t games = 0, questions = 0, right = 0;
    std::int64_t coach_sessions = 0;         // of the games, those played with the coach
    std::int64_t sprint_sessions = 0;        // and the sprints
    KindCounts sessions;                     // the games by kind
    std::int64_t streak = 0;                 // days in a row played, up to today or yesterday
    std::int64_t facts_due = 0;              // facts of the fluency maps due by the asked moment
    double bar = default_bar;                // the bar the fluency is read against
    std::vector<DayFigures> calendar;        // calendar_days days ending today, oldest first
    std::vector<GroupFigures> by_operation;  // "+", "-", "x", "÷", then "" when played
    std::vector<GroupFigures> by_digits;     // Normal-mode questions, by ascending size
    std::vector<TrendPoint> trend;           // the last games that count, oldest first
    SpeedStretch stretch = SpeedStretch::Day;
    std::vector<SpeedSeries> speed;           // "+", "-", "x", "÷" when played
    std::vector<FluencyMap> fluency;          // "+", "-", "x", "÷" when a fact of it was met
    std::vector<SetupBests> bests;            // the most played setups first
    std::vector<AnsweredQuestion> slowest;    // slowest first
    std::vector<MissedQuestion> most_missed;  // most missed first, then the latest missed

    // Field by field.
    bool operator==(const ProgressReport&) const = default;
};

// What a report is asked for: the games played on or after day `since` (all with none), the
// calendar ending on day `today`, the facts due by `due_by` (seconds since 1970 UTC), the
// fluency against `bar`.
struct ReportAsk {
    std::optional<std::int64_t> since;
    std::int64_t today = 0;
    double due_by = 0;
    double bar = default_bar;
};

// The report; an empty report when h is null (no history yet).
Result<ProgressReport> progress_report(History* h, const ReportAsk& ask);
// The same, due by the end of today in UTC, against the default bar.
Result<ProgressReport> progress_report(History* h, std::optional<std::int64_t> since,
                                       std::int64_t today);

// The name of a speed stretch: "day", "week", "month".
const char* stretch_name(SpeedStretch s);
// The name of a fluency state: "fluent", "slow", "missed", "not met".
const char* fluency_name(Fluency f);

}  // namespace numbrook
