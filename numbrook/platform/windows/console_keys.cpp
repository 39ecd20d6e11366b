#include "numbrook/platform/windows/console_keys.hpp"

#include <io.h>
#include <windows.h>

#include "numbrook/platform/console_key_map.hpp"

namespace numbrook {

using nb_lib::Key;
using nb_lib::KeyAction;
using nb_lib::KeyReport;
using nb_lib::Waited;

namespace {

constexpr std::string_view show_cursor = "\x1b[?25h";

HANDLE input_of(const Terminal& terminal) {
    return reinterpret_cast<HANDLE>(_get_osfhandle(terminal.in()));
}

}  // namespace

ConsoleKeys::ConsoleKeys(Terminal& terminal) : terminal_(terminal) {}

ConsoleKeys::~ConsoleKeys() {
    leave_raw();
}

bool ConsoleKeys::ready(std::string* why) {
    DWORD mode = 0;
    if (GetConsoleMode(input_of(terminal_), &mode)) return true;
    if (why) *why = "standard input is not a console";
    return false;
}

bool ConsoleKeys::held(Key key, bool with_shift) const {
    return held_[static_cast<std::size_t>(key)] && (!with_shift || shift_);
}

Waited ConsoleKeys::wait() {
    if (terminal_.interrupted() || (!raw_ && !enter_raw())) {
        leave_raw();
        return Waited::Ended;
    }
    for (;;) {
        if (!events_.empty()) {
            const KeyReport r = events_.front();
            events_.pop_front();
            if (r.key == Key::Interrupt && r.action != KeyAction::Release) {
                terminal_.interrupt();
                leave_raw();
                return Waited::Ended;
            }
            if (r.key == Key::Suspend) continue;
            apply(r);
            return Waited::Event;
        }
        const Terminal::Woken woken = terminal_.wait(-1);
        if (terminal_.interrupted() || (woken == Terminal::Woken::Input && !read_records())) {
            leave_raw();
            return Waited::Ended;
        }
    }
}

bool ConsoleKeys::more() {
    if (!raw_) return false;
    if (events_.empty() && terminal_.wait(0) == Terminal::Woken::Input) read_records();
    return !events_.empty();
}

bool ConsoleKeys::enter_raw() {
    const HANDLE in = input_of(terminal_);
    DWORD mode = 0;
    if (!GetConsoleMode(in, &mode)) return false;
    mode_ = mode;
    depth_ = terminal_.depth();
    terminal_.on_restore_write(show_cursor);
    const DWORD raw =
        mode & ~static_cast<DWORD>(ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT | ENABLE_PROCESSED_INPUT);
    if (!SetConsoleMode(in, raw)) {
        terminal_.restore_to(depth_);
        return false;
    }
    raw_ = true;
    return true;
}

void ConsoleKeys::leave_raw() {
    if (raw_) {
        const HANDLE in = input_of(terminal_);
        terminal_.restore_to(depth_);
        SetConsoleMode(in, static_cast<DWORD>(mode_));
        FlushConsoleInputBuffer(in);
        raw_ = false;
    }
    events_.clear();
    down_.fill(false);
    held_.fill(false);
    shift_ = false;
}

bool ConsoleKeys::read_records() {
    INPUT_RECORD records[64];
    DWORD n = 0;
    if (!ReadConsoleInputW(input_of(terminal_), records, 64, &n)) return false;
    for (DWORD i = 0; i < n; ++i) {
        if (records[i].EventType != KEY_EVENT) continue;
        const KEY_EVENT_RECORD& k = records[i].Event.KeyEvent;
        KeyReport r = console_key_report(
            ConsoleKeyRecord{k.bKeyDown != 0, k.wVirtualKeyCode,
                             static_cast<char16_t>(k.uChar.UnicodeChar), k.dwControlKeyState});
        bool& down = down_[static_cast<std::size_t>(r.key)];
        if (r.action == KeyAction::Press && down) r.action = KeyAction::Repeat;
        down = r.action != KeyAction::Release;
        events_.push_back(r);
    }
    return true;
}

void ConsoleKeys::apply(const KeyReport& r) {
    if (r.key == Key::Shift) {
        shift_ = r.action != KeyAction::Release;
        return;
    }
    held_[static_cast<std::size_t>(r.key)] = r.action != KeyAction::Release;
    shift_ = r.shift;
}

}  // namespace numbrook
