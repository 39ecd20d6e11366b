// The line that shows how far a long step has come: nothing within the first second, then
// each tenth reached, and the line ended.
#include "numbrook/ui/progress_line.hpp"

#include <gtest/gtest.h>

#include "support/doubles.hpp"

namespace numbrook::testing {
namespace {

TEST(ProgressLine, BegunOnlyAfterASecond) {
    ScreenHarness s;
    Console& sc = s.console;
    s.clock.time = 100;
    ProgressLine quick(sc, s.clock, "Updating");
    s.clock.time = 100.9;
    quick(10, 10);
    quick.finish();
    EXPECT_EQ(s.console.take(), "");

    ProgressLine slow(sc, s.clock, "Updating");
    slow(5, 100);  // within the second
    s.clock.time = 102;
    slow(25, 100);
    slow(26, 100);
    slow(100, 100);
    slow.finish();
    EXPECT_EQ(s.console.take(), "Updating: 10 % 20 % 30 % 40 % 50 % 60 % 70 % 80 % 90 % 100 %\n");
    // Nothing to replay at all.
    ProgressLine none(sc, s.clock, "Updating");
    s.clock.time = 104;
    none(0, 0);
    none.finish();
    EXPECT_EQ(s.console.take(), "Updating: 10 % 20 % 30 % 40 % 50 % 60 % 70 % 80 % 90 % 100 %\n");
}

}  // namespace
}  // namespace numbrook::testing
