// The coach's reading of a typed answer, more forgiving than the game's: blanks around it, a
// leading "+", leading zeros and a fractional part of zeros ("56.0") are accepted.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace numbrook {

// True when the line holds nothing but blanks: no answer (the question is asked again).
bool blank_answer(std::string_view typed);
// The whole number a typed answer means, in the game's decimal form ("-7", "0"); nothing when
// it is no plain decimal whole number.
std::optional<std::string> normal_answer(std::string_view typed);
// True when the typed answer means the expected answer's text.
bool answer_matches(std::string_view typed, std::string_view expected);

}  // namespace numbrook
