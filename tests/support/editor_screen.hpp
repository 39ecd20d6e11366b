// The colour editor's screen as the player sees it, built for test expectations.
#pragma once

#include <string>
#include <string_view>

namespace numbrook::testing {

// Cursor top left and erase, as the editor starts.
inline constexpr std::string_view editor_start = "\x1b[H\x1b[J";
// Erase to the end, cursor top left, as the editor clears before drawing again.
inline constexpr std::string_view editor_clear = "\x1b[J\x1b[H";

// One drawing of the editor for a colour of six hex digits (shown as given), the selected
// row (0 red, 1 green, 2 blue) and the step.
std::string editor_drawing(std::string_view hex, int row, int step);

}  // namespace numbrook::testing
