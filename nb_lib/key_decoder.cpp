/*
 * Turns terminal input into key reports and query answers, one sequence at a time. decode_keys
 * walks the buffer by calling decode_key on what is left, and decode_key picks a path by the first
 * byte: Escape goes to decode_escape, which finds where the sequence ends and hands a complete CSI
 * sequence to decode_csi, while other bytes are settled on the spot. Nothing is remembered between
 * calls, so the bytes of a sequence cut short must be passed again from its Escape once more have
 * arrived.
 */
#include "nb_lib/key_decoder.hpp"

#include <string>

namespace nb_lib {

namespace {

constexpr char esc = '\x1b';
// A CSI sequence longer than this is not a key; its bytes are dropped as an unknown key.
constexpr std::size_t max_csi = 64;
// Kitty's codes of the left and right Shift keys.
constexpr unsigned long left_shift_code = 57441, right_shift_code = 57447;

Decoded key_report(Key key, bool shift, KeyAction action, bool plain) {
    return Decoded{Decoded::Kind::Key, KeyReport{key, shift, action, plain}};
}

// A letter, digit or sign as typed (upper case means Shift), or Other.
Key key_of_char(unsigned long c, bool* upper) {
    *upper = c >= 'A' && c <= 'Z';
    if (*upper) c += 'a' - 'A';
    switch (c) {
        case 'a':
            return Key::A;
        case 'd':
            return Key::D;
        case 's':
            return Key::S;
        case 'w':
            return Key::W;
        case 'u':
            return Key::U;
        case 'x':
            return Key::X;
        case '3':
            return Key::Three;
        case '#':
            return Key::Hash;
        case ' ':
            return Key::Space;
        // Reached only from a CSI u report, since decode_key sends a raw Escape byte to
        // decode_escape instead.
        case 27:
            return Key::Escape;
        default:
            return Key::Other;
    }
}

// The numbers of one CSI parameter text: fields split at ';', sub-fields at ':'. Missing
// numbers read as 0; large ones stop growing.
struct Params {
    // Both an absent field and an empty sub-field give the caller's default. For "1;2:3", at(1, 0,
    // 1) is 2 and at(1, 1, 1) is 3.
    unsigned long at(std::size_t field, std::size_t sub, unsigned long missing) const {
        if (field >= values.size() || sub >= values[field].size()) return missing;
        const long v = values[field][sub];
        return v < 0 ? missing : static_cast<unsigned long>(v);
    }
    std::vector<std::vector<long>> values;  // -1 for an empty sub-field
};

// There is at least one field with one sub-field, even for empty text. "1;:3" becomes {{1}, {-1,
// 3}}; characters other than digits and separators are skipped.
Params parse_params(std::string_view text) {
    Params p;
    p.values.emplace_back();
    long value = -1;
    for (char c : text) {
        if (c >= '0' && c <= '9') {
            if (value < 0) value = 0;
            // Growth stops at nine digits, at most 999999999, which fits even a 32-bit long.
            if (value < 100000000) value = value * 10 + (c - '0');
        } else if (c == ':' || c == ';') {
            p.values.back().push_back(value);
            value = -1;
            if (c == ';') p.values.emplace_back();
        }
    }
    // The last number has no separator after it to store it.
    p.values.back().push_back(value);
    return p;
}

KeyAction action_of(unsigned long event) {
    if (event == 2) return KeyAction::Repeat;
    if (event == 3) return KeyAction::Release;
    return KeyAction::Press;
}

// A complete CSI sequence: its parameter text and final byte.
Decoded decode_csi(std::string_view params, char final) {
    // Answers must be told apart before keys are: they end in letters such as 'u' that key reports
    // use too.
    const bool query_answer = !params.empty() && params.front() == '?';
    if (query_answer) {
        if (final == 'u') return Decoded{Decoded::Kind::KittyFlags, {}};
        if (final == 'c') return Decoded{Decoded::Kind::DeviceAttributes, {}};
        return key_report(Key::Other, false, KeyAction::Press, false);
    }
    // A first byte outside '0' to ';' is a private marker or an intermediate byte, so the final
    // byte does not have its usual key meaning.
    const bool other_marker = !params.empty() && (params.front() < '0' || params.front() > ';');
    const Params p = parse_params(params);
    unsigned long mods = p.at(1, 0, 1);
    // The modifier field is one more than its bit mask: 6 means 5, Shift (1) plus Ctrl (4). A sent
    // 0 would wrap around in the subtraction and set every bit.
    if (mods == 0) mods = 1;
    const bool shift = ((mods - 1) & 1) != 0;
    const bool ctrl = ((mods - 1) & 4) != 0;
    const KeyAction action = action_of(p.at(1, 1, 1));
    if (other_marker) return key_report(Key::Other, shift, action, false);
    switch (final) {
        case 'A':
            return key_report(Key::Up, shift, action, false);
        case 'B':
            return key_report(Key::Down, shift, action, false);
        case 'C':
            return key_report(Key::Right, shift, action, false);
        case 'D':
            return key_report(Key::Left, shift, action, false);
        case 'u': {
            const unsigned long code = p.at(0, 0, 0);
            if (code == left_shift_code || code == right_shift_code)
                return key_report(Key::Shift, shift, action, false);
            // Ctrl-C arrives here as "99;5" and gives the same key as the raw byte 0x03 in
            // decode_key.
            if (ctrl && (code == 'c' || code == 'C'))
                return key_report(Key::Interrupt, shift, action, false);
            if (ctrl && (code == 'z' || code == 'Z'))
                return key_report(Key::Suspend, shift, action, false);
            // Must come before the letter lookup, or Ctrl-A would count as a plain A.
            if (ctrl) return key_report(Key::Other, shift, action, false);
            bool upper = false;
            const Key key = key_of_char(code, &upper);
            return key_report(key, shift || upper, action, false);
        }
        default:
            return key_report(Key::Other, shift, action, false);
    }
}

// Length of the UTF-8 character a lead byte starts (1 for a byte that starts none).
std::size_t utf8_length(unsigned char lead) {
    if (lead >= 0xc2 && lead <= 0xdf) return 2;
    if (lead >= 0xe0 && lead <= 0xef) return 3;
    if (lead >= 0xf0 && lead <= 0xf4) return 4;
    return 1;
}

bool continuation(unsigned char c) {
    return (c & 0xc0) == 0x80;
}

// Expects bytes to start with Escape. Returns 0 only when more_may_come is set.
std::size_t decode_escape(std::string_view bytes, bool more_may_come, Decoded* out) {
    const Decoded escape_key = key_report(Key::Escape, false, KeyAction::Press, true);
    if (bytes.size() == 1) {
        if (more_may_come) return 0;
        *out = escape_key;
        return 1;
    }
    if (bytes[1] == 'O') {  // SS3: arrows in the terminal's application mode
        if (bytes.size() < 3) {
            if (more_may_come) return 0;
            *out = escape_key;
            // Only the Escape is used; the 'O' is decoded by the next call as a key of its own.
            return 1;
        }
        switch (bytes[2]) {
            case 'A':
                *out = key_report(Key::Up, false, KeyAction::Press, true);
                break;
            case 'B':
                *out = key_report(Key::Down, false, KeyAction::Press, true);
                break;
            case 'C':
                *out = key_report(Key::Right, false, KeyAction::Press, true);
                break;
            case 'D':
                *out = key_report(Key::Left, false, KeyAction::Press, true);
                break;
            default:
                *out = key_report(Key::Other, false, KeyAction::Press, true);
        }
        return 3;
    }
    if (bytes[1] != '[') {  // Escape, then another key
        *out = escape_key;
        return 1;
    }
    // CSI: parameter bytes 0x30-0x3f, intermediate bytes 0x20-0x2f, one final byte 0x40-0x7e.
    std::size_t i = 2;
    while (i < bytes.size() && i < max_csi) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        if (c >= 0x40 && c <= 0x7e) {
            *out = decode_csi(bytes.substr(2, i - 2), static_cast<char>(c));
            return i + 1;
        }
        // The offending byte is left for the next call, so an Escape that interrupts a sequence
        // still starts its own.
        if (c < 0x20 || c > 0x3f) {  // not part of a CSI sequence: drop what came before
            *out = key_report(Key::Other, false, KeyAction::Press, true);
            return i;
        }
        ++i;
    }
    // Tested before more_may_come, so a sequence that never ends cannot keep the caller waiting.
    if (i >= max_csi) {
        *out = key_report(Key::Other, false, KeyAction::Press, true);
        return i;
    }
    if (more_may_come) return 0;
    *out = escape_key;
    return 1;
}

}  // namespace

std::size_t decode_key(std::string_view bytes, bool more_may_come, Decoded* out) {
    if (bytes.empty()) return 0;
    // Unsigned, because where char is signed a byte from 0x80 up would be negative and pass the
    // ASCII test below.
    const auto c = static_cast<unsigned char>(bytes[0]);
    if (c == esc) return decode_escape(bytes, more_may_come, out);
    // Tested ahead of the ASCII branch, where both bytes would come out as Other.
    if (c == 0x03 || c == 0x1a) {  // Ctrl-C, Ctrl-Z
        *out = key_report(c == 0x03 ? Key::Interrupt : Key::Suspend, false, KeyAction::Press, true);
        return 1;
    }
    if (c < 0x80) {
        bool upper = false;
        const Key key = key_of_char(c, &upper);
        *out = key_report(key, upper, KeyAction::Press, true);
        return 1;
    }
    // A character beyond ASCII is a key the editor does not use; take it whole.
    std::size_t len = utf8_length(c);
    std::size_t have = 1;
    while (have < len && have < bytes.size() &&
           continuation(static_cast<unsigned char>(bytes[have])))
        ++have;
    if (have < len) {
        // Waits only if every byte so far fits the character. E2 82 41 is already broken: E2 and
        // 82 each give an Other, then 41 is read as a shifted A.
        if (have == bytes.size() && more_may_come) return 0;
        len = 1;  // broken: drop the lead byte alone
    }
    *out = key_report(Key::Other, false, KeyAction::Press, true);
    return len;
}

std::vector<Decoded> decode_keys(std::string_view bytes, bool more_may_come, std::size_t* used) {
    std::vector<Decoded> out;
    std::size_t at = 0;
    while (at < bytes.size()) {
        Decoded d;
        const std::size_t n = decode_key(bytes.substr(at), more_may_come, &d);
        // The undecoded tail starts at *used, and the caller has to keep it.
        if (n == 0) break;
        out.push_back(d);
        at += n;
    }
    if (used) *used = at;
    return out;
}

}  // namespace nb_lib
