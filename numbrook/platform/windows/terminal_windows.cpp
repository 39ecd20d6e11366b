// The one owner of the console on Windows. The same contract as on POSIX systems, with the
// console's own means: Ctrl-C, Ctrl-Break and closing the console window (or logging off)
// come to a control handler, which sets the interrupt flag and wakes every wait(); the
// console's modes and code pages are set up (UTF-8 both ways, virtual-terminal output for the
// colours) and put back by the destructor. There is no stop and continue on Windows:
// suspend() returns at once and continues() stays 0.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <stdexcept>

#include "numbrook/platform/terminal.hpp"
#include "numbrook/platform/write_all.hpp"

namespace numbrook {

namespace {

constexpr std::size_t max_steps = 8;
// How often a wait looks at a pipe for input (a pipe handle cannot be waited on).
constexpr DWORD pipe_poll_ms = 10;
// How long the handler of a console close keeps the process, so that the program ends by
// itself with what it decided written (the system ends it after 5 s in any case).
constexpr DWORD close_grace_ms = 4000;

struct Step {
    char text[16] = {};
    std::size_t size = 0;
};

struct Shared {
    int out = -1;
    HANDLE in = INVALID_HANDLE_VALUE;
    HANDLE out_handle = INVALID_HANDLE_VALUE;
    HANDLE wake = nullptr;   // set by the handler: ends a wait()
    HANDLE ended = nullptr;  // set by the destructor: the program has put everything back
    std::atomic<bool> interrupted{false};
    Step steps[max_steps];
    std::size_t depth = 0;
    bool in_console = false, out_console = false;
    DWORD in_mode = 0, out_mode = 0;
    UINT in_cp = 0, out_cp = 0;
};
Shared shared;

BOOL WINAPI on_control(DWORD event) {
    shared.interrupted = true;
    if (shared.wake) SetEvent(shared.wake);
    if (event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT) return TRUE;
    // The console goes away (closed, logoff, shutdown): the process ends once this returns.
    if (shared.ended) WaitForSingleObject(shared.ended, close_grace_ms);
    return TRUE;
}

// Whether a console input record is one the reader at work takes: in line mode, a character
// typed; in the key reader's mode (no line input), any key going down or up.
bool wanted(const INPUT_RECORD& r, bool line_mode) {
    if (r.EventType != KEY_EVENT) return false;
    if (!line_mode) return true;
    return r.Event.KeyEvent.bKeyDown && r.Event.KeyEvent.uChar.UnicodeChar != 0;
}

// Whether the console holds an event the reader at work takes; the events before it that no
// reader takes (focus, mouse, window size, keys going up in line mode) are dropped, so that a
// wait on the console handle does not wake for them again.
bool console_has_input() {
    DWORD mode = 0;
    GetConsoleMode(shared.in, &mode);
    const bool line_mode = (mode & ENABLE_LINE_INPUT) != 0;
    INPUT_RECORD records[64];
    for (;;) {
        DWORD n = 0;
        if (!PeekConsoleInputW(shared.in, records, 64, &n) || n == 0) return false;
        DWORD unwanted = 0;
        while (unwanted < n && !wanted(records[unwanted], line_mode)) ++unwanted;
        if (unwanted < n) return true;
        DWORD dropped = 0;
        if (!ReadConsoleInputW(shared.in, records, unwanted, &dropped)) return false;
    }
}

// Whether a pipe has bytes to read, or has ended (the read then reports the end).
bool pipe_has_input() {
    DWORD available = 0;
    if (!PeekNamedPipe(shared.in, nullptr, 0, nullptr, &available, nullptr)) return true;
    return available > 0;
}

void run(const Step& step) {
    write_all(shared.out, std::string_view(step.text, step.size));
}

}  // namespace

Terminal::Terminal(int in_fd, int out_fd) : in_(in_fd), out_(out_fd) {
    // Bytes in and out as they are: no line-end translation of the C runtime.
    _setmode(in_fd, _O_BINARY);
    _setmode(out_fd, _O_BINARY);
    shared.out = out_fd;
    shared.in = reinterpret_cast<HANDLE>(_get_osfhandle(in_fd));
    shared.out_handle = reinterpret_cast<HANDLE>(_get_osfhandle(out_fd));
    shared.depth = 0;
    shared.interrupted = false;
    shared.wake = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    shared.ended = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    shared.in_console = GetConsoleMode(shared.in, &shared.in_mode) != 0;
    in_is_tty_ = shared.in_console;
    if (shared.in_console) {
        shared.in_cp = GetConsoleCP();
        SetConsoleCP(CP_UTF8);
        // Lines typed with echo, and Ctrl-C as the interrupt, whatever the console had.
        SetConsoleMode(shared.in, shared.in_mode | ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT |
                                      ENABLE_PROCESSED_INPUT);
    }
    shared.out_console = GetConsoleMode(shared.out_handle, &shared.out_mode) != 0;
    if (shared.out_console) {
        shared.out_cp = GetConsoleOutputCP();
        SetConsoleOutputCP(CP_UTF8);
        SetConsoleMode(shared.out_handle, shared.out_mode | ENABLE_PROCESSED_OUTPUT |
                                              ENABLE_VIRTUAL_TERMINAL_PROCESSING);
    }
    SetConsoleCtrlHandler(on_control, TRUE);
}

Terminal::~Terminal() {
    restore_to(0);
    if (shared.in_console) {
        SetConsoleMode(shared.in, shared.in_mode);
        SetConsoleCP(shared.in_cp);
    }
    if (shared.out_console) {
        SetConsoleMode(shared.out_handle, shared.out_mode);
        SetConsoleOutputCP(shared.out_cp);
    }
    SetConsoleCtrlHandler(on_control, FALSE);
    // A close handler still waiting lets the system end the process now.
    SetEvent(shared.ended);
}

bool Terminal::interrupted() const {
    return shared.interrupted;
}

void Terminal::interrupt() {
    shared.interrupted = true;
}

bool Terminal::enter_key_mode(EditKeys&) {
    return false;
}

void Terminal::resume_key_mode() {}

bool Terminal::input_is_ours() const {
    return shared.in_console;  // no background jobs on a Windows console
}

void Terminal::discard_input() {
    if (shared.in_console) FlushConsoleInputBuffer(shared.in);
}

void Terminal::suspend() {}

unsigned Terminal::continues() const {
    return 0;
}

double Terminal::stopped_seconds() const {
    return 0;
}

Terminal::Woken Terminal::wait(int timeout_ms, bool with_input) {
    using std::chrono::steady_clock;
    const auto start = steady_clock::now();
    // The time left of timeout_ms, INFINITE for no limit.
    auto left = [&]() -> DWORD {
        if (timeout_ms < 0) return INFINITE;
        const auto spent =
            std::chrono::duration_cast<std::chrono::milliseconds>(steady_clock::now() - start)
                .count();
        return static_cast<DWORD>(std::max<long long>(0, timeout_ms - spent));
    };
    const DWORD type = GetFileType(shared.in);
    for (;;) {
        if (WaitForSingleObject(shared.wake, 0) == WAIT_OBJECT_0) {
            ResetEvent(shared.wake);
            return Woken::Signal;
        }
        const DWORD ms = left();
        if (!with_input) {
            if (WaitForSingleObject(shared.wake, ms) == WAIT_TIMEOUT) return Woken::Timeout;
            continue;
        }
        if (shared.in_console) {
            if (console_has_input()) return Woken::Input;
            const HANDLE both[2] = {shared.wake, shared.in};
            if (WaitForMultipleObjects(2, both, FALSE, ms) == WAIT_TIMEOUT) return Woken::Timeout;
        } else if (type == FILE_TYPE_PIPE) {
            if (pipe_has_input()) return Woken::Input;
            if (ms == 0) return Woken::Timeout;
            WaitForSingleObject(shared.wake, std::min(ms, pipe_poll_ms));
        } else {
            return Woken::Input;  // a file: always ready
        }
    }
}

std::size_t Terminal::depth() const {
    return shared.depth;
}

void Terminal::on_restore_write(std::string_view text) {
    Step step;
    if (text.size() > sizeof step.text) throw std::length_error("terminal restore text too long");
    if (shared.depth >= max_steps) throw std::length_error("too many terminal restore steps");
    std::memcpy(step.text, text.data(), text.size());
    step.size = text.size();
    shared.steps[shared.depth++] = step;
}

void Terminal::restore_to(std::size_t depth) {
    while (shared.depth > depth) run(shared.steps[--shared.depth]);
}

}  // namespace numbrook
