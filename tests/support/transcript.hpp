// Comparing whole screens: a failure names the first line that differs.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace numbrook::testing {

::testing::AssertionResult same_transcript(std::string_view expected, std::string_view actual);

// Lines joined with "\n", with a "\n" after the last one.
std::string lines(std::initializer_list<std::string_view> ls);

// The escape sequence text of a 256-colour foreground wrap, for building expectations.
std::string fg256(std::string_view index, std::string_view text);

}  // namespace numbrook::testing

#define EXPECT_TRANSCRIPT(expected, actual) \
    EXPECT_TRUE(::numbrook::testing::same_transcript((expected), (actual)))
