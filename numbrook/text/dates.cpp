/*
 * Builds date text from fixed name tables; weekdays and months out of range wrap around instead of
 * reading outside them.
 */
#include "numbrook/text/dates.hpp"

#include <cstdio>
#include <cstdlib>

namespace numbrook {

std::string_view weekday_abbr(int weekday) {
    static constexpr std::string_view names[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    // A remainder keeps its sign, so -1 needs the added 7 to become 6, Sat.
    return names[((weekday % 7) + 7) % 7];
}

std::string_view month_abbr(int month) {
    static constexpr std::string_view names[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                 "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    return names[(((month - 1) % 12) + 12) % 12];
}

std::string utc_offset_text(const LocalTime& t) {
    // Dividing the absolute value keeps a minus out of both fields: -330 gives 5 and 30, so -0530.
    const int off = std::abs(t.utc_offset_minutes);
    char buf[16];
    std::snprintf(buf, sizeof buf, "%c%02d%02d", t.utc_offset_minutes < 0 ? '-' : '+',
                  (off / 60) % 100, off % 60);
    return buf;
}

std::string date_text(const LocalTime& t) {
    char buf[96];
    // The temporary strings live until the call ends, so their c_str pointers stay valid.
    std::snprintf(buf, sizeof buf, "%s, %02d %s %04d %02d:%02d:%02d %s ",
                  std::string(weekday_abbr(t.weekday)).c_str(), t.day,
                  std::string(month_abbr(t.month)).c_str(), t.year, t.hour, t.minute, t.second,
                  utc_offset_text(t).c_str());
    return buf;
}

}  // namespace numbrook
