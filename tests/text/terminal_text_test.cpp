// Texts from outside made safe for the terminal: control characters out, bad UTF-8 replaced.
#include "numbrook/text/terminal_text.hpp"

#include <gtest/gtest.h>

#include <string>

namespace numbrook {
namespace {

const std::string fffd = "\xef\xbf\xbd";

struct Case {
    std::string in, out;
};

TEST(TerminalText, KeepsLinesAndRemovesControlCharacters) {
    const Case cases[] = {
        {"", ""},
        {"Th\xc3\xa4iland \xe6\x97\xa5\xe6\x9c\xac \xf0\x9f\x98\x80\xc2\xa0!",
         "Th\xc3\xa4iland \xe6\x97\xa5\xe6\x9c\xac \xf0\x9f\x98\x80\xc2\xa0!"},
        {"a\tb\nc\n", "a\tb\nc\n"},
        {"a\r\nb\r\n", "a\nb\n"},  // CR LF folded
        {"a\rb\r", "ab"},          // a lone CR could overwrite the line
        {"a\r\r\nb", "a\nb"},      // only the CR right before the LF is folded
        {"\x1b[2J\x1b[H\x1b]0;title\x07ok", "[2J[H]0;titleok"},
        {std::string("n\0u\x01l\x1fl\x7f", 8), "null"},
        {"c1\xc2\x80\xc2\x9b"
         "31m\xc2\x9f.",
         "c131m."},  // C1 as characters
        {"\x9b"
         "31m",
         fffd + "31m"},                                   // a lone C1 byte is not UTF-8
        {"cut \xe2\x82", "cut " + fffd},                  // one maximal ill-formed part
        {"\xc0\xaf", fffd + fffd},                        // overlong form
        {"\xed\xa0\x80", fffd + fffd + fffd},             // surrogate
        {"\xf4\x90\x80\x80", fffd + fffd + fffd + fffd},  // beyond U+10FFFF
    };
    for (const Case& c : cases) EXPECT_EQ(terminal_text(c.in), c.out) << c.in;
}

// With lines kept and control characters shown: the CR of a CR LF belongs to the line end and
// never shows, a lone CR does.
TEST(TerminalText, LineEndsKeptAreNotShownAsControlCharacters) {
    const TerminalTextRule shown{.keep_lines = true, .replacement = "\uFFFD"};
    const Case cases[] = {
        {"a\r\nb\r\n", "a\nb\n"},
        {"a\rb\r", "a" + fffd + "b" + fffd},
        {"a\r\r\nb", "a" + fffd + "\nb"},
        {"a\tb\x1b[0m\n", "a\tb" + fffd + "[0m\n"},
    };
    for (const Case& c : cases) EXPECT_EQ(terminal_text(c.in, shown), c.out) << c.in;
}

TEST(TerminalText, OneLineRuleReplacesLineBreaksToo) {
    const TerminalTextRule one_line{.keep_lines = false, .replacement = "?"};
    const Case cases[] = {
        {"a\tb\r\nc\x1b[0m", "a?b??c?[0m"},
        {"\xc2\x9b\x7f", "??"},
        {"bad \xff", "bad " + fffd},
        {"Tester", "Tester"},
    };
    for (const Case& c : cases) EXPECT_EQ(terminal_text(c.in, one_line), c.out) << c.in;
    EXPECT_EQ(terminal_text("a\r\nb\x1b", {.keep_lines = false, .replacement = {}}), "ab");
}

}  // namespace
}  // namespace numbrook
