// Small text helpers shared by the screens and the settings.
#pragma once

#include <string_view>
#include <vector>

namespace numbrook {

// The text cut at every separator: "a..b" at "." gives "a", "" and "b"; "" gives one "".
std::vector<std::string_view> split_at(std::string_view text, char separator);
// The text cut at every single space: "a  b" gives "a", "" and "b".
inline std::vector<std::string_view> split_spaces(std::string_view text) {
    return split_at(text, ' ');
}

}  // namespace numbrook
