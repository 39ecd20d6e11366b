/*
 * Reduces a typed line to one plain decimal text so that answers compare as strings, whatever the
 * number's length. normal_answer takes off blanks, sign and leading zeros in that order, and
 * answer_matches compares the result with the expected text, which must already have that form.
 */
#include "numbrook/game/coach_answer.hpp"

namespace numbrook {

namespace {

bool blank(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

bool digit(char c) {
    return c >= '0' && c <= '9';
}

}  // namespace

bool blank_answer(std::string_view typed) {
    for (char c : typed)
        if (!blank(c)) return false;
    return true;
}

std::optional<std::string> normal_answer(std::string_view typed) {
    while (!typed.empty() && blank(typed.front())) typed.remove_prefix(1);
    while (!typed.empty() && blank(typed.back())) typed.remove_suffix(1);
    bool negative = false;
    if (!typed.empty() && (typed.front() == '+' || typed.front() == '-')) {
        negative = typed.front() == '-';
        typed.remove_prefix(1);
    }
    std::size_t end = 0;
    while (end < typed.size() && digit(typed[end])) ++end;
    // A digit is needed before the point, so ".0" and "-" give nothing.
    if (end == 0) return std::nullopt;
    // A fractional part of zeros only: "56.0", "56.00".
    if (end < typed.size()) {
        // "56.0" passes, while "56." and "56.5" give nothing.
        if (typed[end] != '.' || end + 1 == typed.size()) return std::nullopt;
        for (char c : typed.substr(end + 1))
            if (c != '0') return std::nullopt;
    }
    std::string_view digits = typed.substr(0, end);
    while (digits.size() > 1 && digits.front() == '0') digits.remove_prefix(1);
    std::string out;
    // Zero gets no sign: "-0.0" gives "0", while "-007" gives "-7".
    if (negative && digits != "0") out += '-';
    out += digits;
    return out;
}

bool answer_matches(std::string_view typed, std::string_view expected) {
    const std::optional<std::string> n = normal_answer(typed);
    return n && *n == expected;
}

}  // namespace numbrook
