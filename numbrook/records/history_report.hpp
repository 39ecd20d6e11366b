// The progress report's figures, read from the history: from its summaries for the whole
// history, from its games and rounds for a period (--since). The CSV is history_csv.hpp.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "numbrook/records/history.hpp"

namespace numbrook {

// The questions of one group: an operation, or an operand size.
struct GroupFigures {
    std::string operation;    // "+", "-", "x", "÷", or "" for questions of two operations
    std::int64_t digits = 0;  // digits of the larger operand; 0 for two operations
    std::int64_t questions = 0;
    std::int64_t right = 0;
    double median = 0;  // median time per question, to the hundredth of a second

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

// One game of the trend.
struct TrendPoint {
    std::int64_t day = 0;
    double median = 0;  // the game's median round time

    // Field by field.
    bool operator==(const TrendPoint&) const = default;
};

// The personal bests of one setup.
struct SetupBests {
    HistorySetup setup;
    std::int64_t games = 0;
    std::optional<double> fastest_median;  // none when no game of it had rounds
    std::int64_t fastest_day = 0;
    double best_accuracy = 0;
    std::int64_t best_accuracy_day = 0;

    // Field by field.
    bool operator==(const SetupBests&) const = default;
};

// One question as it was answered.
struct AnsweredQuestion {
    std::string question, typed;
    std::optional<std::string> expected;
    bool right = false;
    double seconds = 0;
    std::int64_t day = 0;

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

inline constexpr std::int64_t calendar_days = 7 * 12;
inline constexpr std::size_t trend_games = 30;
inline constexpr std::size_t listed_questions = 10;
inline constexpr std::size_t listed_setups = 10;

struct ProgressReport {
    std::optional<std::int64_t> since;  // the first day counted; none: the whole history
    std::int64_t today = 0;             // the last day of the calendar
    std::int64_t games = 0, questions = 0, right = 0;
    std::int64_t coach_sessions = 0;          // of the games, those played with the coach
    std::int64_t sprint_sessions = 0;         // and the sprints
    std::vector<DayFigures> calendar;         // calendar_days days ending today, oldest first
    std::vector<GroupFigures> by_operation;   // "+", "-", "x", "÷", then "" when played
    std::vector<GroupFigures> by_digits;      // Normal-mode questions, by ascending size
    std::vector<TrendPoint> trend;            // the last games with rounds, oldest first
    std::vector<SetupBests> bests;            // the most played setups first
    std::vector<AnsweredQuestion> slowest;    // slowest first
    std::vector<MissedQuestion> most_missed;  // most missed first, then the latest missed

    // Field by field.
    bool operator==(const ProgressReport&) const = default;
};

// The report of the games played on or after day `since` (all with none), its calendar
// ending on day `today`; an empty report when h is null (no history yet).
Result<ProgressReport> progress_report(History* h, std::optional<std::int64_t> since,
                                       std::int64_t today);

}  // namespace numbrook
