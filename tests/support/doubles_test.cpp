// The in-memory files double and the fault-injecting wrapper behave as the seam promises.
#include "support/doubles.hpp"

#include <gtest/gtest.h>

namespace numbrook::testing {
namespace {

TEST(MemoryFiles, BehavesAsTheSeamPromises) {
    MemoryFiles m;
    EXPECT_TRUE(m.read("data/a", 10).missing());
    EXPECT_NE(outcome(m.write_atomic("data/a", "x")), "ok");  // no folder yet
    EXPECT_EQ(outcome(m.make_dir("data")), "ok");
    EXPECT_EQ(outcome(m.create_new("data/a", "one")), "ok");
    EXPECT_EQ(outcome(m.create_new("data/a", "two")), "failed: File exists");
    EXPECT_EQ(outcome(m.write_atomic("/numbrook/data/a", "three")), "ok");
    EXPECT_EQ(m.read("data/a", 10).value_or(""), "three");
    EXPECT_NE(outcome(m.read("data/a", 4)).find("failed: "), std::string::npos);
    EXPECT_EQ(outcome(m.read("data", 10)), "failed: is a folder, not a file");
    m.unreadable.insert("data/a");
    EXPECT_EQ(outcome(m.read("data/a", 10)), "failed: Permission denied");
}

TEST(FaultyFiles, FailsOnlyTheNthReadOrWrite) {
    MemoryFiles m;
    m.put("data/a", "x");
    FaultyFiles f(m);
    f.fail_read_number = 2;
    f.fail_write_number = 1;
    EXPECT_TRUE(f.read("data/a", 10).ok());
    const auto stream = f.open_read("data/a");
    EXPECT_FALSE(stream.ok() || stream.missing());
    EXPECT_TRUE(f.read("data/a", 10).ok());
    EXPECT_EQ(outcome(f.write_atomic("data/a", "y")), "failed: Input/output error");
    EXPECT_EQ(m.content("data/a"), "x");
    EXPECT_EQ(outcome(f.write_atomic("data/a", "y")), "ok");
    EXPECT_EQ(m.content("data/a"), "y");
}

}  // namespace
}  // namespace numbrook::testing
