// On Windows the keys come from the console's key records.
#include "numbrook/platform/key_reader.hpp"
#include "numbrook/platform/windows/console_keys.hpp"

namespace numbrook {

std::unique_ptr<nb_lib::KeyEvents> make_key_reader(Terminal& terminal) {
    return std::make_unique<ConsoleKeys>(terminal);
}

}  // namespace numbrook
