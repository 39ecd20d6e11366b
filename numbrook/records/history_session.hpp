// One session as the history stores it: a classic game or a coach session, with every
// question asked. Made from a finished game's record, or from a saved game read back.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "numbrook/game/game_record.hpp"
#include "numbrook/game/results.hpp"
#include "numbrook/text/dates.hpp"
#include "numbrook/text/result.hpp"

namespace numbrook {

// The most digits of an operand a player drills: the history keeps facts and missed questions
// only for questions whose operands have at most this many (the question itself, with its
// operands, is always kept).
inline constexpr std::int64_t drill_digits = 6;
// Whether no run of digits in the question text is longer than drill_digits.
bool drillable(std::string_view question);

// One question of a session.
struct HistoryRound {
    std::string question;                // as shown, ending " = ?? "
    std::optional<Operation> operation;  // Normal-mode questions: the one operation
    // Normal-mode questions of operands of at most drill_digits digits: the operands in
    // decimal (empty for larger ones, which the question holds).
    std::string operand1, operand2;
    std::int64_t digits = 0;              // Normal-mode questions: digits of the larger operand
    std::string typed;                    // the line typed, verbatim
    std::optional<std::string> expected;  // the answer the game expected, when known
    bool right = false;
    double seconds = 0;  // the time taken
    // The time target the coach held the answer to; none: the player's median (coach_facts).
    std::optional<double> target;
    // The time to the first key, where the coach timed it (at a terminal).
    std::optional<double> thinking;

    // Field by field.
    bool operator==(const HistoryRound&) const = default;
};

// What a session was: a classic game, a session of the coach, or a sprint.
enum class SessionKind { Classic, Coach, Sprint };

// The name of a kind as the history stores it and --json and --csv show it: "classic",
// "coach", "sprint".
const char* session_kind_name(SessionKind kind);

// What a sprint was set to and how it went, beside its session (table `sprints`).
struct HistorySprint {
    std::int64_t seconds = 0;                        // the race's length
    std::string operations;                          // "+-x÷"
    std::optional<std::int64_t> range_lo, range_hi;  // --range; none: the usual ranges
    bool daily = false;                              // the day's questions
    bool finished = false;  // the time ran out (not Ctrl-C or the end of input)
    std::int64_t score = 0, misses = 0;

    // Field by field.
    bool operator==(const HistorySprint&) const = default;
};
// The kind of a stored name; nothing for any other text.
std::optional<SessionKind> session_kind_of(std::string_view name);

// The setup of a classic game, in the form that makes identical setups equal.
struct HistorySetup {
    std::string rounds;    // the round count: decimal when a whole number, else as typed
    std::string range_lo;  // the range bounds alike
    std::string range_hi;
    std::string operations;  // the enabled operations' shown signs in order: "+-x÷"
    std::string mode;        // "normal" or "bracket"

    // Field by field.
    bool operator==(const HistorySetup&) const = default;
};

struct HistorySession {
    SessionKind kind = SessionKind::Classic;
    std::int64_t played_at = 0;           // when it ended: seconds since 1970-01-01 UTC
    std::int64_t utc_offset = 0;          // the local offset then, minutes east of UTC
    std::optional<HistorySetup> setup;    // classic games
    std::optional<HistorySprint> sprint;  // sprints
    double accuracy = 0;                  // in percent, as the game computed it
    std::int64_t right = 0;               // right answers
    std::string score;                    // decimal
    double total_time = 0;                // seconds
    std::optional<double> median_time;    // the median round time the results showed
    std::string rank;                     // the rank's name, "SX+" .. "F-"
    std::vector<HistoryRound> rounds;     // in the order asked
    std::string source;  // the digest of the saved game imported; empty for games played

    // Field by field.
    bool operator==(const HistorySession&) const = default;
};

// The rounds of a session handed over one at a time, for a session too long to hold them as
// HistoryRounds (a large saved game imported).
class RoundSource {
  public:
    virtual ~RoundSource() = default;
    virtual std::size_t size() const = 0;
    // Calls `use` with each round in order (one HistoryRound, whose strings' room is reused);
    // stops at the first failure `use` returns, and returns it.
    virtual Status each(const std::function<Status(const HistoryRound&)>& use) const = 0;
};

// The setup of a game as the history compares setups.
HistorySetup history_setup(const GameConfig& c);
// The round as stored: its question read back for the operation and operands.
HistoryRound history_round(std::string question, std::string typed,
                           std::optional<std::string> expected, bool right, double seconds);
// The session of a game that reached its results, which were computed at local time `when`.
HistorySession history_session(const GameRecord& r, const GameResults& res, const LocalTime& when);

// Days since 1970-01-01 of a date in the proleptic Gregorian calendar.
std::int64_t day_number(int year, int month, int day);
// The local day of a session: its day number in the player's zone then.
std::int64_t local_day(std::int64_t played_at, std::int64_t utc_offset);
// "YYYY-MM-DD" of a day number.
std::string day_text(std::int64_t day);
// The year, month (1..12) and day of the month of a day number.
struct CivilDate {
    std::int64_t year = 1970, month = 1, day = 1;
};
CivilDate civil_date(std::int64_t day);
// The day number of the first day of the day's month, and of its year.
std::int64_t month_start(std::int64_t day);
std::int64_t year_start(std::int64_t day);
// The day number of a "YYYY-MM-DD" text of a real date; nothing for anything else.
std::optional<std::int64_t> read_day_text(std::string_view text);
// Seconds since 1970 UTC of a local time.
std::int64_t utc_seconds(const LocalTime& t);

}  // namespace numbrook
