// The real calendar, against the system itself.
#include "numbrook/platform/system.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

namespace numbrook {
namespace {

// Sets TZ for the test's lifetime, and puts the old value back.
class TimeZone {
  public:
    explicit TimeZone(const char* tz) {
        if (const char* old = std::getenv("TZ")) old_ = old;
        setenv("TZ", tz, 1);
        tzset();
    }
    ~TimeZone() {
        if (old_)
            setenv("TZ", old_->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

  private:
    std::optional<std::string> old_;
};

// The calendar gives the fields of the C library's local time at the same second, month and
// year counted from 1 and the offset from UTC in minutes, in zones on both sides of UTC.
TEST(SystemCalendar, GivesTheSystemsLocalTime) {
    for (const char* tz : {"UTC0", "XYZ-5:30", "ABC+3", "NPT-5:45"}) {
        SCOPED_TRACE(tz);
        TimeZone zone(tz);
        SystemCalendar calendar;
        LocalTime got;
        std::time_t before = 0, after = 1;
        while (before != after) {  // read again if a second began in between
            before = std::time(nullptr);
            got = calendar.now();
            after = std::time(nullptr);
        }
        std::tm tm{};
        ASSERT_NE(localtime_r(&before, &tm), nullptr);
        EXPECT_EQ(got.year, tm.tm_year + 1900);
        EXPECT_EQ(got.month, tm.tm_mon + 1);
        EXPECT_EQ(got.day, tm.tm_mday);
        EXPECT_EQ(got.weekday, tm.tm_wday);
        EXPECT_EQ(got.hour, tm.tm_hour);
        EXPECT_EQ(got.minute, tm.tm_min);
        EXPECT_EQ(got.second, tm.tm_sec);
        EXPECT_EQ(got.utc_offset_minutes, tm.tm_gmtoff / 60);
    }
    TimeZone zone("XYZ-5:30");
    EXPECT_EQ(SystemCalendar().now().utc_offset_minutes, 330);
    TimeZone west("ABC+3");
    EXPECT_EQ(SystemCalendar().now().utc_offset_minutes, -180);
}

}  // namespace
}  // namespace numbrook
