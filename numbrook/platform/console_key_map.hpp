// The keys of the Windows console's key records, as plain numbers: the mapping is pure, so it
// is tested on every system.
#pragma once

#include <cstdint>
#include <optional>

#include "nb_lib/key_decoder.hpp"

namespace numbrook {

// The fields of a console key record (KEY_EVENT_RECORD) that name the key.
struct ConsoleKeyRecord {
    bool down = true;                // going down (or repeating), else going up
    std::uint16_t virtual_key = 0;   // wVirtualKeyCode
    char16_t character = 0;          // uChar.UnicodeChar, 0 for keys that type nothing
    std::uint32_t control_keys = 0;  // dwControlKeyState
};

// The key report of a record: the editor's keys by their virtual key (the same key going down
// and up whatever Shift does to its character), '#' by its character on layouts where it has
// a key of its own, Ctrl-C and Ctrl-Z as the interrupt and the stop. A key going down is a
// Press; telling a repeat from it is the reader's part.
nb_lib::KeyReport console_key_report(const ConsoleKeyRecord& record);

}  // namespace numbrook

namespace numbrook {

// The byte a record types into a line read key by key (LineKeys): the character of a key going
// down where it is ASCII (Enter as CR, Backspace as BS, Ctrl-U, Ctrl-Z and Escape as their
// control bytes); nothing for a key going up, a key that types nothing (an arrow, Shift) or a
// character beyond ASCII.
std::optional<unsigned char> console_line_byte(const ConsoleKeyRecord& record);

}  // namespace numbrook
