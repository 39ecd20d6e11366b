#include "numbrook/platform/windows/console_keys.hpp"

#include <io.h>
#include <windows.h>

#include "numbrook/platform/console_key_map.hpp"

namespace numbrook {

using nb_lib::KeyAction;
using nb_lib::KeyReport;

namespace {

constexpr std::string_view show_cursor = "\x1b[?25h";

HANDLE input_of(const Terminal& terminal) {
    return reinterpret_cast<HANDLE>(_get_osfhandle(terminal.in()));
}

}  // namespace

ConsoleKeys::ConsoleKeys(Terminal& terminal) : HeldKeys(terminal) {}

ConsoleKeys::~ConsoleKeys() {
    leave_raw();
}

bool ConsoleKeys::ready(std::string* why) {
    DWORD mode = 0;
    if (GetConsoleMode(input_of(terminal_), &mode)) return true;
    if (why) *why = "standard input is not a console";
    return false;
}

bool ConsoleKeys::read_events() {
    const Terminal::Woken woken = terminal_.wait(-1);
    return !terminal_.interrupted() && (woken != Terminal::Woken::Input || read_records());
}

void ConsoleKeys::read_ready_events() {
    if (terminal_.wait(0) == Terminal::Woken::Input) read_records();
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
    down_.fill(false);
    forget();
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
        add_event(r);
    }
    return true;
}

}  // namespace numbrook
