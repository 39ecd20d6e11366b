// The real calendar and random source, against the system itself.
#include "numbrook/platform/system.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <set>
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

// Draws cover the whole closed range: both bounds come up, and nothing outside it. (Missing a
// bound in 600 draws from three values has a chance of about 1e-105.)
TEST(SystemRandom, DrawsBothBoundsAndNothingOutside) {
    SystemRandom random;
    struct Range {
        Whole lo, hi;
    };
    const Whole big("100000000000000000000000000000");
    for (const Range& r : {Range{0, 2}, Range{-1, 1}, Range{big, big + 2}}) {
        std::set<Whole> seen;
        for (int i = 0; i < 600; ++i) {
            const Whole w = random.between(r.lo, r.hi);
            ASSERT_GE(w, r.lo);
            ASSERT_LE(w, r.hi);
            seen.insert(w);
        }
        EXPECT_EQ(seen.size(), 3u) << r.lo;
    }
    EXPECT_EQ(random.between(7, 7), 7);
    std::set<std::size_t> indexes;
    for (int i = 0; i < 600; ++i) {
        const std::size_t k = random.index(3);
        ASSERT_LT(k, 3u);
        indexes.insert(k);
    }
    EXPECT_EQ(indexes, (std::set<std::size_t>{0, 1, 2}));
    EXPECT_EQ(random.index(1), 0u);
}

}  // namespace
}  // namespace numbrook
