// A small history worked out by hand: three games over four days, two setups, a question
// missed twice and a Bracket question.
#pragma once

#include "numbrook/records/history.hpp"
#include "numbrook/records/history_session.hpp"

namespace numbrook::testing {

// A round of the fixture: its question read back, as the recorder stores it.
inline HistoryRound fixture_round(const char* q, const char* typed, const char* expected,
                                  double seconds) {
    return history_round(q, typed, std::string(expected), std::string(typed) == expected, seconds);
}

inline const HistorySetup fixture_setup_a{"3", "1", "9", "+", "normal"};
inline const HistorySetup fixture_setup_b{"2", "1", "10", "x\u00f7", "bracket"};

// Mon 2 March 2026 10:00 UTC; Wed 4 March 23:30 at +0200; Thu 5 March 09:00 UTC.
inline std::vector<HistorySession> fixture_sessions() {
    HistorySession s1;
    s1.played_at = day_number(2026, 3, 2) * 86400 + 10 * 3600;
    s1.setup = fixture_setup_a;
    s1.accuracy = 60.0;
    s1.right = 2;
    s1.score = "3";
    s1.total_time = 6.5;
    s1.median_time = 2.0;
    s1.rank = "D";
    s1.rounds = {fixture_round("2 + 3 = ?? ", "5", "5", 1.0),
                 fixture_round("7 + 8 = ?? ", "14", "15", 3.0),
                 fixture_round("4 + 4 = ?? ", "8", "8", 2.0)};
    HistorySession s2 = s1;
    s2.played_at = day_number(2026, 3, 4) * 86400 + 21 * 3600 + 30 * 60;
    s2.utc_offset = 120;
    s2.accuracy = 70.0;
    s2.median_time = 1.5;
    s2.rounds = {fixture_round("7 + 8 = ?? ", "16", "15", 4.0),
                 fixture_round("9 + 9 = ?? ", "18", "18", 0.5),
                 fixture_round("1 + 2 = ?? ", "3", "3", 1.5)};
    HistorySession s3;
    s3.played_at = day_number(2026, 3, 5) * 86400 + 9 * 3600;
    s3.setup = fixture_setup_b;
    s3.accuracy = 50.0;
    s3.right = 1;
    s3.score = "1";
    s3.total_time = 11.0;
    s3.median_time = 5.0;
    s3.rank = "F";
    s3.rounds = {fixture_round("12 x 10 = ?? ", "120", "120", 6.0),
                 fixture_round("(1 \u00f7 10) x 3 = ?? ", "0.3", "0.30000000000000004", 5.0)};
    return {s1, s2, s3};
}

}  // namespace numbrook::testing
