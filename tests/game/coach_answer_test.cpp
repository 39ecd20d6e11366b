// The coach's reading of typed answers: what it forgives and what it refuses.
#include "numbrook/game/coach_answer.hpp"

#include <gtest/gtest.h>

namespace numbrook::testing {
namespace {

struct Case {
    const char* typed;
    const char* expected;  // the answer it means; nullptr: refused
};

// A typed answer is reduced to its plain form: outer blanks, a plus, leading zeros and a fraction
// of zeros go, so " +007.0 " becomes 7 and -0 becomes 0. The 30-digit case is too long for a
// 64-bit number.
TEST(CoachAnswer, ForgivesBlanksSignsZerosAndAZeroFraction) {
    const Case cases[] = {
        {"56", "56"},
        {" 56 ", "56"},
        {"\t56\r", "56"},
        {"+56", "56"},
        {"056", "56"},
        {"56.0", "56"},
        {"56.00", "56"},
        {" +007.0 ", "7"},
        {"-7", "-7"},
        {"-007", "-7"},
        {"0", "0"},
        {"-0", "0"},
        {"000", "0"},
        {"+0.0", "0"},
        {"123456789012345678901234567890", "123456789012345678901234567890"},
        {"", nullptr},
        {"  ", nullptr},
        {"5 6", nullptr},
        {"56.", nullptr},
        {"56.5", nullptr},
        {".0", nullptr},
        {"+-5", nullptr},
        {"--5", nullptr},
        {"+", nullptr},
        {"1,000", nullptr},
        {"5e1", nullptr},
        {"0x38", nullptr},
        {"\xd9\xa5\xd9\xa6", nullptr},  // Arabic-Indic digits: plain decimal digits only
        {"56\n", nullptr},
    };
    for (const Case& c : cases) {
        const std::optional<std::string> got = normal_answer(c.typed);
        // Tested first, because a std::string must not be built from a null pointer.
        if (c.expected == nullptr) {
            // The message is built only when the expectation fails, and then got does hold a value
            // to read.
            EXPECT_FALSE(got) << '"' << c.typed << "\" gave " << *got;
        } else {
            EXPECT_EQ(got, std::optional<std::string>(c.expected)) << '"' << c.typed << '"';
            // The raw typed text goes in here, so answer_matches has to forgive the same things
            // itself.
            EXPECT_TRUE(answer_matches(c.typed, c.expected)) << c.typed;
        }
    }
    EXPECT_FALSE(answer_matches("57", "56"));
    EXPECT_FALSE(answer_matches("-56", "56"));
}

TEST(CoachAnswer, OnlyBlankLinesAreNoAnswer) {
    // Tab and carriage return count as blank, while a zero or a lone point is something typed.
    for (const char* blank : {"", " ", "\t \r"}) EXPECT_TRUE(blank_answer(blank)) << blank;
    for (const char* some : {"0", " x", "."}) EXPECT_FALSE(blank_answer(some)) << some;
}

}  // namespace
}  // namespace numbrook::testing
