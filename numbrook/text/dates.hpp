// Local date and time as the calendar gives it, and its English texts.
#pragma once

#include <string>
#include <string_view>

namespace numbrook {

struct LocalTime {
    int weekday = 0;  // 0 Sunday .. 6 Saturday
    int day = 1;      // 1..31
    int month = 1;    // 1..12
    int year = 2024;
    int hour = 0, minute = 0, second = 0;
    int utc_offset_minutes = 0;

    // Field by field.
    bool operator==(const LocalTime&) const = default;
};

// Weekday and month names in English whatever the locale ("Sat", "Dec").
std::string_view weekday_abbr(int weekday);
std::string_view month_abbr(int month);
// "Sat, 14 Dec 2024 09:50:12 +0700 " (with the blank at the end).
std::string date_text(const LocalTime& t);
// The UTC offset as a sign and four digits, "+0700".
std::string utc_offset_text(const LocalTime& t);

}  // namespace numbrook
