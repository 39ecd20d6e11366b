#include "numbrook/platform/console_key_map.hpp"

namespace numbrook {

namespace {

// The virtual key codes and control key flags of the Windows console that the editor uses.
constexpr std::uint16_t vk_shift = 0x10, vk_left_shift = 0xA0, vk_right_shift = 0xA1;
constexpr std::uint16_t vk_escape = 0x1B, vk_space = 0x20;
constexpr std::uint16_t vk_left = 0x25, vk_up = 0x26, vk_right = 0x27, vk_down = 0x28;
constexpr std::uint32_t right_ctrl_pressed = 0x0004, left_ctrl_pressed = 0x0008;
constexpr std::uint32_t shift_pressed = 0x0010;

using nb_lib::Key;

Key key_of(const ConsoleKeyRecord& r) {
    const bool ctrl = (r.control_keys & (left_ctrl_pressed | right_ctrl_pressed)) != 0;
    switch (r.virtual_key) {
        case vk_shift:
        case vk_left_shift:
        case vk_right_shift:
            return Key::Shift;
        case vk_escape:
            return Key::Escape;
        case vk_space:
            return Key::Space;
        case vk_left:
            return Key::Left;
        case vk_up:
            return Key::Up;
        case vk_right:
            return Key::Right;
        case vk_down:
            return Key::Down;
        case 'C':
            return ctrl ? Key::Interrupt : Key::Other;
        case 'Z':
            return ctrl ? Key::Suspend : Key::Other;
        case 'A':
            return Key::A;
        case 'D':
            return Key::D;
        case 'S':
            return Key::S;
        case 'W':
            return Key::W;
        case 'U':
            return Key::U;
        case 'X':
            return Key::X;
        case '3':
            return Key::Three;
        default:
            return r.character == u'#' ? Key::Hash : Key::Other;
    }
}

}  // namespace

nb_lib::KeyReport console_key_report(const ConsoleKeyRecord& record) {
    nb_lib::KeyReport report;
    report.key = key_of(record);
    report.shift = (record.control_keys & shift_pressed) != 0;
    report.action = record.down ? nb_lib::KeyAction::Press : nb_lib::KeyAction::Release;
    return report;
}

}  // namespace numbrook

namespace numbrook {

std::optional<unsigned char> console_line_byte(const ConsoleKeyRecord& record) {
    if (!record.down || record.character == 0 || record.character >= 0x80) return std::nullopt;
    return static_cast<unsigned char>(record.character);
}

}  // namespace numbrook
