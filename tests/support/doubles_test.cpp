// The in-memory files double and the fault-injecting wrapper behave as the seam promises.
#include "support/doubles.hpp"

#include <gtest/gtest.h>

namespace numbrook::testing {
namespace {

TEST(MemoryFiles, BehavesAsTheSeamPromises) {
    MemoryFiles m;
    std::string err;
    EXPECT_EQ(m.read("data/a", 10).status, ReadStatus::Missing);
    EXPECT_FALSE(m.write_atomic("data/a", "x", &err));  // no folder yet
    EXPECT_TRUE(m.make_dir("data", &err));
    EXPECT_TRUE(m.create_new("data/a", "one", &err));
    EXPECT_FALSE(m.create_new("data/a", "two", &err));
    EXPECT_EQ(err, "File exists");
    EXPECT_TRUE(m.write_atomic("/numbrook/data/a", "three", &err));
    EXPECT_EQ(m.read("data/a", 10).data, "three");
    EXPECT_EQ(m.read("data/a", 4).status, ReadStatus::Failed);
    EXPECT_EQ(m.read("data", 10).error, "is a folder, not a file");
    m.unreadable.insert("data/a");
    EXPECT_EQ(m.read("data/a", 10).error, "Permission denied");
}

TEST(FaultyFiles, FailsOnlyTheNthReadOrWrite) {
    MemoryFiles m;
    m.put("data/a", "x");
    FaultyFiles f(m);
    f.fail_read_number = 2;
    f.fail_write_number = 1;
    EXPECT_TRUE(f.read("data/a", 10).ok());
    EXPECT_EQ(f.open_read("data/a").status, ReadStatus::Failed);
    EXPECT_TRUE(f.read("data/a", 10).ok());
    std::string err;
    EXPECT_FALSE(f.write_atomic("data/a", "y", &err));
    EXPECT_EQ(err, "Input/output error");
    EXPECT_EQ(m.content("data/a"), "x");
    EXPECT_TRUE(f.write_atomic("data/a", "y", &err));
    EXPECT_EQ(m.content("data/a"), "y");
}

}  // namespace
}  // namespace numbrook::testing
