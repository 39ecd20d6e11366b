// The real key line (seams/key_line.hpp) of the system the program is built for.
#pragma once

#include <memory>

#include "numbrook/platform/terminal.hpp"
#include "numbrook/seams/console.hpp"
#include "numbrook/seams/key_line.hpp"

namespace numbrook {

// Key mode on the terminal's input, where it may be set (a terminal in the foreground, the
// Windows console; the mode found is pushed as a restore step, so a stop or Ctrl-C puts it
// back too), with `output` written before every wait; nullptr elsewhere.
std::unique_ptr<KeyLine> open_key_line(Terminal& terminal, Console& output);

}  // namespace numbrook
