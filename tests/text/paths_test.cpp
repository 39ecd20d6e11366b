// Path texts: entries of a folder and parents.
#include "numbrook/text/paths.hpp"

#include <gtest/gtest.h>

namespace numbrook {
namespace {

TEST(Paths, ChildAndParent) {
    EXPECT_EQ(child_path("/", "a"), "/a");
    EXPECT_EQ(child_path("/a", "b"), "/a/b");
    EXPECT_EQ(parent_path("/a/b"), "/a");
    EXPECT_EQ(parent_path("/a"), "/");
    EXPECT_EQ(parent_path("/"), "/");
}

TEST(Paths, WindowsDrivesAreRootsToo) {
    EXPECT_EQ(child_path("C:/", "a"), "C:/a");
    EXPECT_EQ(child_path("C:/a", "b"), "C:/a/b");
    EXPECT_EQ(parent_path("C:/a/b"), "C:/a");
    EXPECT_EQ(parent_path("C:/a"), "C:/");
    EXPECT_EQ(parent_path("C:/"), "C:/");
}

}  // namespace
}  // namespace numbrook
