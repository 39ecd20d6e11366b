/*
 * Checks console_key_report row by row: a record of a key going up or down goes in, and the whole
 * report that comes back must equal the expected one, with its key, shift flag and action. No
 * state passes from row to row, so they may stand in any order.
 */
#include "numbrook/platform/console_key_map.hpp"

#include <gtest/gtest.h>

namespace numbrook {
namespace {

using nb_lib::Key;
using nb_lib::KeyAction;
using nb_lib::KeyReport;

// Bits of a record's control-key state, with the values Windows gives SHIFT_PRESSED,
// LEFT_CTRL_PRESSED and RIGHT_CTRL_PRESSED.
constexpr std::uint32_t shift = 0x0010, left_ctrl = 0x0008, right_ctrl = 0x0004;

TEST(ConsoleKeyMap, RecordsOfTheConsoleGiveTheEditorsKeys) {
    struct Case {
        ConsoleKeyRecord record;
        KeyReport report;
    };
    // A record holds whether the key went down, its virtual key, the character and the state bits.
    // The bits decide between rows with one virtual key: 'C' with 0x03 and left_ctrl is Interrupt,
    // 'C' with u'c' and no bits is Other.
    const Case cases[] = {
        {{true, 'A', u'a', 0}, {Key::A, false, KeyAction::Press}},
        {{true, 'A', u'A', shift}, {Key::A, true, KeyAction::Press}},
        // The same key going up after Shift went up first: still A.
        {{false, 'D', u'd', 0}, {Key::D, false, KeyAction::Release}},
        {{true, 'S', u's', 0}, {Key::S, false, KeyAction::Press}},
        {{true, 'W', u'w', 0}, {Key::W, false, KeyAction::Press}},
        {{true, 'U', u'u', 0}, {Key::U, false, KeyAction::Press}},
        {{true, 'X', u'x', 0}, {Key::X, false, KeyAction::Press}},
        // Shift-3 types '#' on a US layout: the key is 3, as on the way up.
        {{true, '3', u'#', shift}, {Key::Three, true, KeyAction::Press}},
        // A key of its own for '#' (a UK layout's VK_OEM_7).
        {{true, 0xDE, u'#', 0}, {Key::Hash, false, KeyAction::Press}},
        {{true, 0x20, u' ', 0}, {Key::Space, false, KeyAction::Press}},
        {{true, 0x1B, 0x1B, 0}, {Key::Escape, false, KeyAction::Press}},
        {{true, 0x25, 0, 0}, {Key::Left, false, KeyAction::Press}},
        {{true, 0x26, 0, shift}, {Key::Up, true, KeyAction::Press}},
        {{false, 0x27, 0, 0}, {Key::Right, false, KeyAction::Release}},
        {{true, 0x28, 0, 0}, {Key::Down, false, KeyAction::Press}},
        {{true, 0x10, 0, shift}, {Key::Shift, true, KeyAction::Press}},
        {{false, 0xA1, 0, 0}, {Key::Shift, false, KeyAction::Release}},
        {{true, 'C', 0x03, left_ctrl}, {Key::Interrupt, false, KeyAction::Press}},
        {{true, 'Z', 0x1A, right_ctrl}, {Key::Suspend, false, KeyAction::Press}},
        {{true, 'C', u'c', 0}, {Key::Other, false, KeyAction::Press}},
        {{true, 'Q', u'q', 0}, {Key::Other, false, KeyAction::Press}},
        {{true, 0x70, 0, 0}, {Key::Other, false, KeyAction::Press}},  // F1
    };
    // A failed row doesn't stop the rest. The character is cast because C++20 deletes stream
    // output of char16_t.
    for (const Case& c : cases)
        EXPECT_EQ(console_key_report(c.record), c.report)
            << "virtual key " << c.record.virtual_key << ", character "
            << static_cast<unsigned>(c.record.character);
}

}  // namespace
}  // namespace numbrook
