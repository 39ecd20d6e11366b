// The real key-event facility of the system the program is built for.
#pragma once

#include <memory>

#include "nb_lib/key_events.hpp"
#include "numbrook/platform/terminal.hpp"

namespace numbrook {

// The colour editor's keys, read from the terminal's input (which must outlive them).
std::unique_ptr<nb_lib::KeyEvents> make_key_reader(Terminal& terminal);

}  // namespace numbrook
