// Small text helpers shared by the screens and the settings.
#pragma once

#include <string_view>
#include <vector>

namespace numbrook {

// The text cut at every single space: "a  b" gives "a", "" and "b".
std::vector<std::string_view> split_spaces(std::string_view text);

}  // namespace numbrook
