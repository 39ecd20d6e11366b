#include "numbrook/platform/std_console.hpp"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>

#include "numbrook/platform/key_line.hpp"
#include "numbrook/platform/pager.hpp"
#include "numbrook/platform/write_all.hpp"
#include "numbrook/text/numbers.hpp"

namespace numbrook {

namespace {

constexpr std::size_t read_size = std::size_t{1} << 16;
constexpr unsigned char escape = 0x1b;

}  // namespace

StdConsole::StdConsole(Terminal& terminal) : terminal_(terminal) {}

StdConsole::~StdConsole() {
    flush();
}

void StdConsole::write(std::string_view text) {
    if (fault_) return;
    out_.append(text);
    const std::size_t nl = text.rfind('\n');
    if (nl == std::string_view::npos)
        last_line_.append(text);
    else
        last_line_.assign(text.substr(nl + 1));
    if (out_.size() >= (1u << 16)) flush();
}

void StdConsole::flush() {
    if (out_.empty()) return;
    // Counted before the write: a stop during it still has the prompt written again.
    shown_at_ = terminal_.continues();
    if (!fault_ && !write_all(terminal_.out(), out_))
        fault_ = OutputFault{errno == EPIPE, std::strerror(errno)};
    out_.clear();
}

// The buffered line that ends at `end` (without a CR there); reading goes on at `next`.
std::string StdConsole::take_line(std::size_t end, std::size_t next) {
    std::size_t stop = end;
    if (stop > in_pos_ && in_[stop - 1] == '\r') --stop;
    std::string line(in_, in_pos_, stop - in_pos_);
    in_pos_ = scanned_ = next;
    last_line_.clear();  // the line typed ended with Enter, which the terminal shows
    return line;
}

void StdConsole::refuse_line() {
    const std::string prompt = last_line_;
    if (limit_ == max_line_bytes)
        write(too_long_line_error);
    else
        write("[Error] Input line longer than " + whole_text(whole_u64(limit_)) +
              " bytes; it was discarded\n");
    write(prompt);
}

std::optional<std::string> StdConsole::read_line_within(std::size_t most) {
    limit_ = std::max(most, max_line_bytes);
    std::optional<std::string> line = read_line();
    limit_ = max_line_bytes;
    return line;
}

bool StdConsole::shows_at_terminal() const {
    return ::isatty(terminal_.out()) == 1;
}

std::optional<Console::Size> StdConsole::screen_size() const {
    if (!shows_at_terminal()) return std::nullopt;
    return terminal_size(terminal_.out());
}

bool StdConsole::page(std::string_view text) {
    if (!shows_at_terminal() || fault_) return false;
    flush();
    return run_pager(text);
}

std::optional<std::string> StdConsole::read_line() {
    // Once interrupted, lines already typed ahead are not acted on.
    if (terminal_.interrupted()) {
        flush();
        return std::nullopt;
    }
    for (;;) {
        if (fault_) return std::nullopt;
        // Only the bytes that came since the last look are searched for the line break.
        const std::size_t nl = in_.find('\n', scanned_);
        if (nl != std::string::npos) {
            if (dropping_) {
                dropping_ = false;
                in_pos_ = scanned_ = nl + 1;
                continue;
            }
            if (nl - in_pos_ > limit_) {
                refuse_line();
                in_pos_ = scanned_ = nl + 1;
                continue;
            }
            return take_line(nl, nl + 1);
        }
        scanned_ = in_.size();
        if (!dropping_ && in_.size() - in_pos_ > limit_) {
            refuse_line();
            dropping_ = true;
            dropped_ = 0;
        }
        if (dropping_) {
            dropped_ += in_.size() - in_pos_;
            in_pos_ = scanned_ = in_.size();
            if (dropped_ > max_run_on_bytes) eof_ = true;
        }
        if (eof_ || terminal_.interrupted()) {
            // A last line without a line break still counts once; then end of input.
            if (in_pos_ < in_.size() && !terminal_.interrupted())
                return take_line(in_.size(), in_.size());
            return std::nullopt;
        }
        read_more();
    }
}

std::optional<std::string> StdConsole::read_answer(const std::function<void()>& on_first_key) {
    if (eof_ || terminal_.interrupted() || fault_) return read_line();
    const std::size_t depth = terminal_.depth();
    if (!terminal_.enter_key_mode(edit_keys_)) return read_line();
    // Key mode ends on every way out: Enter, end of input, Ctrl-C.
    struct Leave {
        StdConsole& console;
        std::size_t depth;
        ~Leave() {
            console.keys_ = false;
            console.typed_.clear();
            console.terminal_.restore_to(depth);
        }
    } leave{*this, depth};
    keys_ = true;
    typed_.clear();
    escape_ = Escape::None;
    dropping_ = false;
    bool first = true;
    for (;;) {
        while (in_pos_ < in_.size()) {
            if (first) on_first_key();
            first = false;
            const Edit e = edit(static_cast<unsigned char>(in_[in_pos_++]));
            scanned_ = in_pos_;
            if (e == Edit::Enter) {
                out_ += '\n';
                last_line_.clear();
                return std::move(typed_);
            }
            if (e == Edit::End) {
                eof_ = true;
                in_.clear();
                in_pos_ = scanned_ = 0;
                return std::nullopt;
            }
        }
        if (terminal_.interrupted() || fault_) return std::nullopt;
        // A hang-up ends the input: what was typed still counts once.
        if (eof_) return typed_.empty() ? std::nullopt : std::optional<std::string>(typed_);
        read_more();
    }
}

StdConsole::Edit StdConsole::edit(unsigned char c) {
    // An escape sequence (an arrow, a function key) is skipped whole; a control byte ends it.
    switch (escape_) {
        case Escape::None:
            break;
        case Escape::Start:
            if (c == '[' || c == 'O') {
                escape_ = c == '[' ? Escape::Csi : Escape::Ss3;
                return Edit::More;
            }
            if (c == escape) return Edit::More;
            escape_ = Escape::None;
            break;  // Escape, then a key (or Alt with a key): the key counts
        case Escape::Csi:
            if (c >= 0x20 && c < 0x7f) {
                if (c >= 0x40) escape_ = Escape::None;  // the final byte
                return Edit::More;
            }
            escape_ = Escape::None;
            break;
        case Escape::Ss3:
            escape_ = Escape::None;
            if (c >= 0x20 && c < 0x7f) return Edit::More;
            break;
    }
    if (c == '\n' || c == '\r') return Edit::Enter;
    if (c == 0x7f || c == '\b' || c == edit_keys_.erase) {
        erase_typed();
    } else if (c == edit_keys_.kill) {
        while (!typed_.empty()) erase_typed();
    } else if (c == edit_keys_.end) {
        if (typed_.empty()) return Edit::End;
    } else if (c == escape) {
        escape_ = Escape::Start;
    } else if (c >= 0x20 && typed_.size() < max_line_bytes) {
        // Other control keys do nothing; a line stops growing at the longest, as a
        // terminal's own line does.
        typed_ += static_cast<char>(c);
        out_ += static_cast<char>(c);
    }
    return Edit::More;
}

void StdConsole::erase_typed() {
    if (typed_.empty()) return;
    // A UTF-8 character: back over its continuation bytes to the byte that starts it.
    std::size_t at = typed_.size() - 1;
    while (at > 0 && typed_.size() - at < 4 &&
           (static_cast<unsigned char>(typed_[at]) & 0xc0) == 0x80)
        --at;
    typed_.erase(at);
    out_ += "\b \b";
}

bool StdConsole::discard_typed_ahead() {
    if (terminal_.interrupted()) return false;
    if (!terminal_.input_is_terminal()) return true;
    in_.clear();
    in_pos_ = scanned_ = 0;
    dropping_ = false;
    terminal_.discard_input();
    return true;
}

std::unique_ptr<KeyLine> StdConsole::key_line() {
    if (!discard_typed_ahead()) return nullptr;
    return open_key_line(terminal_, *this);
}

void StdConsole::read_more() {
    // Only the unfinished line is kept when more is read.
    in_.erase(0, in_pos_);
    scanned_ -= in_pos_;
    in_pos_ = 0;
    for (;;) {
        if (terminal_.interrupted()) return;
        if (terminal_.continues() != shown_at_) {
            // Gone on after a stop: the shell wrote on the screen meanwhile.
            shown_at_ = terminal_.continues();
            out_.append(last_line_);
            // A stop put the mode found back: key mode again, and the line typed so far.
            if (keys_) {
                terminal_.resume_key_mode();
                out_.append(typed_);
            }
        }
        // Everything written so far is shown before the program waits for the player; lines
        // already typed or piped in are answered without a write each.
        const Terminal::Woken woken = terminal_.wait(out_.empty() ? -1 : 0);
        if (woken == Terminal::Woken::Timeout) {
            flush();
            // No one sees the output any more: nothing to wait for.
            if (fault_) return;
        }
        if (woken == Terminal::Woken::Input) break;
    }
    // Read into a buffer of its own: growing in_ by the whole read size would first fill it.
    if (!chunk_) chunk_ = std::make_unique_for_overwrite<char[]>(read_size);
    const ssize_t n = ::read(terminal_.in(), chunk_.get(), read_size);
    if (n > 0) in_.append(chunk_.get(), static_cast<std::size_t>(n));
    // Interrupted or not ready after all: the caller asks again.
    if (n == 0 || (n < 0 && errno != EINTR && errno != EAGAIN)) eof_ = true;
}

}  // namespace numbrook
