// On POSIX systems the keys come from the terminal in raw mode.
#include "numbrook/platform/key_reader.hpp"
#include "numbrook/platform/terminal_keys.hpp"

namespace numbrook {

std::unique_ptr<nb_lib::KeyEvents> make_key_reader(Terminal& terminal) {
    return std::make_unique<TerminalKeys>(terminal);
}

}  // namespace numbrook
