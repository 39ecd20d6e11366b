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

}  // namespace
}  // namespace numbrook
