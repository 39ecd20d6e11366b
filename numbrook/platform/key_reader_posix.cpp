// On POSIX systems the keys come from the terminal in raw mode.
#include <cstdlib>
#include <string_view>

#include "numbrook/platform/key_reader.hpp"
#include "numbrook/platform/terminal_keys_posix.hpp"

namespace numbrook {

std::unique_ptr<nb_lib::KeyEvents> make_key_reader(Terminal& terminal) {
    const char* term = std::getenv("TERM");
    // A dumb terminal would print the queries about its keyboard instead of answering them.
    return std::make_unique<TerminalKeys>(terminal,
                                          term == nullptr || std::string_view(term) != "dumb");
}

}  // namespace numbrook
