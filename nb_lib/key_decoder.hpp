// Decoding the bytes a terminal sends for keys, in its plain form and in the kitty keyboard
// protocol's, and the terminal's answers to the queries sent before reading keys.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "nb_lib/key_events.hpp"

namespace nb_lib {

enum class KeyAction { Press, Repeat, Release };

struct KeyReport {
    Key key = Key::Other;
    bool shift = false;  // Shift held with the key
    KeyAction action = KeyAction::Press;
    // Sent as plain text or a plain sequence, which never reports the key going up.
    bool plain = false;

    bool operator==(const KeyReport&) const = default;
};

struct Decoded {
    enum class Kind {
        Key,               // a key report
        KittyFlags,        // "CSI ? {flags} u": the terminal speaks the kitty protocol
        DeviceAttributes,  // "CSI ? ... c": the answer to the device attributes query
    };
    Kind kind = Kind::Key;
    KeyReport key;

    bool operator==(const Decoded&) const = default;
};

// Decodes the sequence at the front of bytes into *out and returns the bytes it used. With
// more_may_come, an incomplete sequence (a lone Escape, part of a CSI sequence or of a UTF-8
// character) uses nothing and returns 0, to wait for the rest; without it, every call on
// non-empty bytes uses at least one byte (a lone Escape byte is the Escape key).
std::size_t decode_key(std::string_view bytes, bool more_may_come, Decoded* out);

// Decodes as much of bytes as decode_key can; *used is the number of bytes decoded.
std::vector<Decoded> decode_keys(std::string_view bytes, bool more_may_come, std::size_t* used);

}  // namespace nb_lib
