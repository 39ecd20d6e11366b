#include "numbrook/platform/terminal_keys_posix.hpp"

#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <string_view>

#include "numbrook/platform/write_all.hpp"

namespace numbrook {

using nb_lib::Decoded;
using nb_lib::KeyAction;
using nb_lib::KeyReport;

namespace {

// Flags pushed in the kitty protocol: disambiguate keys (1), report event types (2), report
// all keys as escape codes (8), so that every key reports going down, repeating and going up.
constexpr std::string_view push_flags = "\x1b[>11u";
constexpr std::string_view pop_flags = "\x1b[<u";
constexpr std::string_view show_cursor = "\x1b[?25h";
// The kitty flags query, then the device attributes query that every terminal answers.
constexpr std::string_view queries = "\x1b[?u\x1b[c";
// How long the rest of a key's sequence may take once its first bytes are in.
constexpr int sequence_wait_ms = 50;

}  // namespace

TerminalKeys::TerminalKeys(Terminal& terminal, bool ask_terminal, int limit_ms)
    : HeldKeys(terminal), ask_terminal_(ask_terminal), limit_ms_(limit_ms) {}

TerminalKeys::~TerminalKeys() {
    leave_raw();
}

bool TerminalKeys::ready(std::string* why) {
    termios t{};
    if (isatty(terminal_.in()) && tcgetattr(terminal_.in(), &t) == 0) return true;
    if (why) *why = "standard input is not a terminal";
    return false;
}

bool TerminalKeys::read_events() {
    decode(false);
    if (has_events()) return true;
    bool got = false;
    // Part of a sequence is in: wait a moment for the rest, else take it as it is (a lone
    // Escape byte is the Escape key).
    const bool partial = !pending_.empty();
    if (!read_more(partial ? sequence_wait_ms : -1, &got)) return false;
    if (partial && !got) decode(true);
    return true;
}

void TerminalKeys::read_ready_events() {
    decode(false);
    if (has_events()) return;
    bool got = false;
    if (read_more(0, &got) && got) decode(false);
}

bool TerminalKeys::enter_raw() {
    const int in = terminal_.in();
    termios found{};
    if (tcgetattr(in, &found) != 0) return false;
    raw_mode_ = found;
    raw_mode_.c_iflag &=
        ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
    raw_mode_.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    raw_mode_.c_cc[VMIN] = 1;
    raw_mode_.c_cc[VTIME] = 0;
    depth_ = terminal_.depth();
    // Put back in this order: the flags popped, the cursor shown, the mode as found.
    terminal_.on_restore_mode(found);
    terminal_.on_restore_write(show_cursor);
    if (tcsetattr(in, TCSANOW, &raw_mode_) != 0) {
        terminal_.restore_to(depth_);
        return false;
    }
    raw_ = true;
    if (kitty_ == Kitty::Unknown) ask_for_kitty();
    if (kitty_ == Kitty::Yes) {
        terminal_.on_restore_write(pop_flags);
        write_all(terminal_.out(), push_flags);
    }
    return true;
}

void TerminalKeys::resume() {
    pending_.clear();
    tcsetattr(terminal_.in(), TCSANOW, &raw_mode_);
    if (kitty_ == Kitty::Yes) write_all(terminal_.out(), push_flags);
}

void TerminalKeys::leave_raw() {
    if (raw_) {
        terminal_.restore_to(depth_);
        tcflush(terminal_.in(), TCIFLUSH);
        raw_ = false;
    }
    pending_.clear();
    forget();
}

void TerminalKeys::ask_for_kitty() {
    kitty_ = Kitty::No;
    if (!ask_terminal_ || !isatty(terminal_.out())) return;
    write_all(terminal_.out(), queries);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(limit_ms_);
    std::string keys;  // key bytes that came with the answers, kept for reading
    for (;;) {
        bool answered = false;
        std::size_t at = 0;
        while (at < pending_.size()) {
            Decoded d;
            const std::size_t n =
                nb_lib::decode_key(std::string_view(pending_).substr(at), true, &d);
            if (n == 0) break;
            if (d.kind == Decoded::Kind::KittyFlags)
                kitty_ = Kitty::Yes;
            else if (d.kind == Decoded::Kind::DeviceAttributes)
                answered = true;
            else
                keys.append(pending_, at, n);
            at += n;
        }
        pending_.erase(0, at);
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                              deadline - std::chrono::steady_clock::now())
                              .count();
        bool got = false;
        if (answered || (limit_ms_ >= 0 && left <= 0) ||
            !read_more(limit_ms_ < 0 ? -1 : static_cast<int>(left), &got))
            break;
    }
    pending_.insert(0, keys);
}

bool TerminalKeys::read_more(int timeout_ms, bool* got) {
    *got = false;
    for (;;) {
        if (terminal_.interrupted()) return false;
        switch (terminal_.wait(timeout_ms)) {
            case Terminal::Woken::Timeout:
                return true;
            case Terminal::Woken::Signal:
                // The caller looks at what it was (a continue, say).
                return !terminal_.interrupted();
            case Terminal::Woken::Input:
                break;
        }
        char buf[4096];
        const ssize_t r = ::read(terminal_.in(), buf, sizeof buf);
        if (r > 0) {
            pending_.append(buf, static_cast<std::size_t>(r));
            *got = true;
            return true;
        }
        if (r < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        return false;  // end of input or a read error
    }
}

void TerminalKeys::decode(bool complete) {
    std::size_t used = 0;
    for (const Decoded& d : nb_lib::decode_keys(pending_, !complete, &used)) queue(d);
    pending_.erase(0, used);
}

void TerminalKeys::queue(const Decoded& d) {
    if (d.kind != Decoded::Kind::Key) return;  // a late answer to the queries
    add_event(d.key);
    // Without the kitty protocol (or for a key sent as plain text) nothing reports the key
    // going up: it counts as released at once.
    if (d.key.action == KeyAction::Press && (kitty_ != Kitty::Yes || d.key.plain))
        add_event(KeyReport{d.key.key, false, KeyAction::Release, d.key.plain});
}

}  // namespace numbrook
