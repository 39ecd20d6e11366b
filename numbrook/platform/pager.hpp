// The terminal's size and the player's pager, for a report longer than the screen.
#pragma once

#include <optional>
#include <string_view>

#include "numbrook/seams/console.hpp"

namespace numbrook {

// The size of the terminal the descriptor writes to; nothing when it is none or does not say.
std::optional<Console::Size> terminal_size(int fd);
// Runs the pager as git does ($PAGER through the shell, else "less -R", with LESS=FRX unless
// LESS is set; none when PAGER is "cat" or empty) with the text on its input, and waits for
// it; false when none ran (no pager, or it could not start), the text then unshown.
bool run_pager(std::string_view text);

}  // namespace numbrook
