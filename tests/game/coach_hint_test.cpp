// The working shown after a missed multiplication or division.
#include "numbrook/game/coach_hint.hpp"

#include <gtest/gtest.h>

#include <sstream>
#include <vector>

namespace numbrook::testing {
namespace {

struct Case {
    Fact fact;
    const char* line;  // nullptr: no line
};

// The expected text fixes the strategy as well as the result: 7 and 8 in either order go through 7
// x 4 doubled, while 9 and 19 go up to the next ten and take one multiple back.
TEST(CoachHint, EachStrategyReachesTheAnswerExactly) {
    const Operation x = Operation::Mul, d = Operation::Div;
    // The null cases are facts with little to split, such as a factor of 1 or 10, and kinds that
    // get no working: a negative or very large operand, a division with a remainder, addition and
    // subtraction.
    const Case cases[] = {
        {{x, "7", "8"}, "7 x 8 = 7 x 4 x 2 = 28 x 2 = 56"},
        {{x, "8", "7"}, "8 x 7 = 7 x 4 x 2 = 28 x 2 = 56"},
        {{x, "7", "9"}, "7 x 9 = 7 x 10 - 7 = 70 - 7 = 63"},
        {{x, "6", "19"}, "6 x 19 = 6 x 20 - 6 = 120 - 6 = 114"},
        {{x, "7", "5"}, "7 x 5 = 7 x 10 \u00f7 2 = 70 \u00f7 2 = 35"},
        {{x, "7", "13"}, "7 x 13 = 7 x 10 + 7 x 3 = 70 + 21 = 91"},
        {{x, "3", "123"}, "3 x 123 = 3 x 100 + 3 x 23 = 300 + 69 = 369"},
        {{x, "7", "7"}, "7 x 7 = 7 x 6 + 7 = 42 + 7 = 49"},
        {{x, "2", "3"}, "2 x 3 = 2 x 2 + 2 = 4 + 2 = 6"},
        {{d, "56", "7"}, "56 \u00f7 7 = 8 because 8 x 7 = 56"},
        {{d, "91", "7"}, "91 \u00f7 7 = 70 \u00f7 7 + 21 \u00f7 7 = 10 + 3 = 13"},
        {{d, "140", "7"}, "140 \u00f7 7 = 20 because 20 x 7 = 140"},
        {{x, "7", "1"}, nullptr},
        {{x, "0", "8"}, nullptr},
        {{x, "7", "10"}, nullptr},
        {{x, "2", "2"}, nullptr},
        {{x, "-7", "8"}, nullptr},
        {{x, "7", "1000001"}, nullptr},
        {{d, "56", "1"}, nullptr},
        {{d, "57", "7"}, nullptr},
        {{Operation::Add, "7", "8"}, nullptr},
        {{Operation::Sub, "15", "8"}, nullptr},
    };
    for (const Case& c : cases) {
        const std::optional<std::string> got = decomposition(c.fact);
        if (c.line == nullptr)
            EXPECT_FALSE(got) << fact_text(c.fact) << " gave " << *got;
        else
            EXPECT_EQ(got, std::optional<std::string>(c.line)) << fact_text(c.fact);
    }
}

// The value of "a op b op c ..." with x and ÷ before + and -; nothing for a ÷ with a remainder.
std::optional<long> value_of(const std::string& expr) {
    std::istringstream in(expr);
    // Holds finished products and quotients; signs[i] stands between terms[i] and terms[i + 1], so
    // terms is always one longer than signs.
    std::vector<long> terms;
    std::vector<char> signs;
    long n = 0;
    in >> n;
    // The first number has no operator before it, so it is stored ahead of the loop, which reads
    // an operator and a number together.
    terms.push_back(n);
    std::string op;
    while (in >> op >> n) {
        if (op == "x") {
            // Folding into the last term gives x and ÷ their precedence: 7 x 10 + 7 x 3 leaves 70
            // and 21 in terms, which are added only at the end to give 91.
            terms.back() *= n;
        } else if (op == "\u00f7") {
            // The zero test comes first because taking a remainder by 0 is undefined.
            if (n == 0 || terms.back() % n != 0) return std::nullopt;
            terms.back() /= n;
        } else {
            signs.push_back(op == "-" ? '-' : '+');
            terms.push_back(n);
        }
    }
    long v = terms[0];
    for (std::size_t i = 0; i < signs.size(); ++i)
        v += signs[i] == '-' ? -terms[i + 1] : terms[i + 1];
    return v;
}

// Every part of every line equals the answer: the working is exact, whatever strategy it took.
TEST(CoachHint, EveryStepOfEveryLineOverTheTablesIsExact) {
    int shown = 0;
    for (long a = 0; a <= 30; ++a)
        for (long b = 0; b <= 30; ++b)
            for (Operation op : {Operation::Mul, Operation::Div}) {
                // A division starts from the product a * b, so for b above 0 its quotient is
                // exactly a.
                const Fact f{op, std::to_string(op == Operation::Div ? a * b : a),
                             std::to_string(b)};
                const std::optional<std::string> line = decomposition(f);
                if (!line) continue;
                ++shown;
                const long answer = op == Operation::Div ? a : a * b;
                std::string working = *line;
                // With "56 ÷ 7 = 8 because 8 x 7 = 56", check becomes "8 x 7 = 56" and working is
                // cut to "56 ÷ 7 = 8" for the loop below; 9 is the length of " because ".
                if (const std::size_t at = working.find(" because "); at != std::string::npos) {
                    // "q x d = n" checks the division by its multiplication.
                    const std::string check = working.substr(at + 9);
                    const std::size_t eq = check.find(" = ");
                    EXPECT_EQ(value_of(check.substr(0, eq)), value_of(check.substr(eq + 3)))
                        << *line;
                    working.resize(at);
                }
                for (std::size_t from = 0;;) {
                    const std::size_t eq = working.find(" = ", from);
                    // For the last part eq is npos and substr takes all that is left, so the
                    // comparison has to come before the break.
                    EXPECT_EQ(value_of(working.substr(from, eq - from)), answer) << *line;
                    if (eq == std::string::npos) break;
                    from = eq + 3;
                }
            }
    // The loops try 1922 facts; without this count the test would also pass if no line came back.
    EXPECT_GT(shown, 1000);
}

}  // namespace
}  // namespace numbrook::testing
