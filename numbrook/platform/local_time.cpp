/*
 * Turns calendar numbers into English names and a date line. Both name lookups wrap out-of-range
 * numbers back into their table, so weekday -1 gives "Sat" and month 13 gives "Jan".
 */
#include <cstdio>
#include <cstdlib>

#include "numbrook/platform/seams.hpp"

namespace numbrook {

std::string_view weekday_abbr(int weekday) {
    static constexpr std::string_view names[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    return names[((weekday % 7) + 7) % 7];
}

std::string_view month_abbr(int month) {
    static constexpr std::string_view names[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                 "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    return names[(((month - 1) % 12) + 12) % 12];
}

std::string date_text(const LocalTime& t) {
    // The sign is printed separately, so hours and minutes come from the absolute value: -330
    // prints as "-0530".
    int off = std::abs(t.utc_offset_minutes);
    char buf[96];
    std::snprintf(buf, sizeof buf, "%s, %02d %s %04d %02d:%02d:%02d %c%02d%02d ",
                  std::string(weekday_abbr(t.weekday)).c_str(), t.day,
                  std::string(month_abbr(t.month)).c_str(), t.year, t.hour, t.minute, t.second,
                  t.utc_offset_minutes < 0 ? '-' : '+', off / 60, off % 60);
    return buf;
}

}  // namespace numbrook
