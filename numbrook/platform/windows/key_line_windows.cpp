// The key line on the Windows console: its key records, with line input and echo turned off
// while the line is read and Ctrl-C left to the control handler (the interrupt).
#include <io.h>
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cmath>

#include "numbrook/platform/console_key_map.hpp"
#include "numbrook/platform/key_line.hpp"
#include "numbrook/platform/line_keys.hpp"

namespace numbrook {

namespace {

// The console's keys: Backspace types BS, Ctrl-U clears the line, Ctrl-Z ends the input as at
// the console's own line prompt.
constexpr Terminal::EditKeys console_keys{0x08, 0x15, 0x1a};

class ConsoleKeyLine : public KeyLine {
  public:
    ConsoleKeyLine(Terminal& terminal, Console& output, HANDLE in, DWORD mode)
        : terminal_(terminal), output_(output), in_(in), mode_(mode) {}
    ~ConsoleKeyLine() override { SetConsoleMode(in_, mode_); }
    ConsoleKeyLine(const ConsoleKeyLine&) = delete;
    ConsoleKeyLine& operator=(const ConsoleKeyLine&) = delete;

    KeyLineStep next(std::string& line, double seconds) override;

  private:
    // Takes the key records waiting in the console as bytes; false when the read failed.
    bool read_records();

    Terminal& terminal_;
    Console& output_;
    HANDLE in_;
    DWORD mode_;  // the console input's mode found
    LineKeys keys_{console_keys};
    std::string bytes_;  // typed and not applied yet
    std::size_t pos_ = 0;
    bool ended_ = false;
};

bool ConsoleKeyLine::read_records() {
    INPUT_RECORD records[64];
    DWORD n = 0;
    if (!ReadConsoleInputW(in_, records, 64, &n)) return false;
    bytes_.erase(0, pos_);
    pos_ = 0;
    for (DWORD i = 0; i < n; ++i) {
        if (records[i].EventType != KEY_EVENT) continue;
        const KEY_EVENT_RECORD& k = records[i].Event.KeyEvent;
        const std::optional<unsigned char> b = console_line_byte(
            ConsoleKeyRecord{k.bKeyDown != 0, k.wVirtualKeyCode,
                             static_cast<char16_t>(k.uChar.UnicodeChar), k.dwControlKeyState});
        // A key held down repeats: each repeat types again, as on a terminal.
        if (b) bytes_.append(std::max<WORD>(k.wRepeatCount, 1), static_cast<char>(*b));
    }
    return true;
}

KeyLineStep ConsoleKeyLine::next(std::string& line, double seconds) {
    using Steady = std::chrono::steady_clock;
    const Steady::time_point until =
        Steady::now() + std::chrono::duration_cast<Steady::duration>(
                            std::chrono::duration<double>(std::max(seconds, 0.0)));
    for (;;) {
        // No one sees the race once its output cannot be written: it ends as the input does.
        if (terminal_.interrupted() || ended_ || output_.output_fault())
            return {KeyLineEvent::Ended};
        while (pos_ < bytes_.size()) {
            switch (keys_.apply(static_cast<unsigned char>(bytes_[pos_++]), line)) {
                case LineKeys::Effect::None:
                    break;
                case LineKeys::Effect::Changed:
                    return {KeyLineEvent::Changed};
                case LineKeys::Effect::Enter:
                    return {KeyLineEvent::Enter};
                case LineKeys::Effect::End:
                    ended_ = true;
                    return {KeyLineEvent::Ended};
            }
        }
        output_.flush();
        const auto left = std::chrono::duration<double, std::milli>(until - Steady::now()).count();
        if (left <= 0) return {KeyLineEvent::Timeout};
        const int ms = static_cast<int>(std::min(std::ceil(left), 86400000.0)) + 1;
        const Terminal::Woken woken = terminal_.wait(ms);
        if (woken == Terminal::Woken::Timeout) return {KeyLineEvent::Timeout};
        if (woken == Terminal::Woken::Input && !read_records()) ended_ = true;
    }
}

}  // namespace

std::unique_ptr<KeyLine> open_key_line(Terminal& terminal, Console& output) {
    const HANDLE in = reinterpret_cast<HANDLE>(_get_osfhandle(terminal.in()));
    DWORD mode = 0;
    if (!GetConsoleMode(in, &mode)) return nullptr;
    const DWORD keys = (mode & ~static_cast<DWORD>(ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT)) |
                       ENABLE_PROCESSED_INPUT;
    if (!SetConsoleMode(in, keys)) return nullptr;
    return std::make_unique<ConsoleKeyLine>(terminal, output, in, mode);
}

}  // namespace numbrook
