#include "numbrook/platform/std_console.hpp"

#include <unistd.h>

#include <cerrno>

#include "numbrook/platform/write_all.hpp"

namespace numbrook {

namespace {

constexpr std::size_t read_size = std::size_t{1} << 16;

}  // namespace

StdConsole::StdConsole(Terminal& terminal) : terminal_(terminal) {}

StdConsole::~StdConsole() {
    flush();
}

void StdConsole::write(std::string_view text) {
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
    write_all(terminal_.out(), out_);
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
    write(too_long_line_error);
    write(prompt);
}

std::optional<std::string> StdConsole::read_line() {
    // Once interrupted, lines already typed ahead are not acted on.
    if (terminal_.interrupted()) {
        flush();
        return std::nullopt;
    }
    for (;;) {
        // Only the bytes that came since the last look are searched for the line break.
        const std::size_t nl = in_.find('\n', scanned_);
        if (nl != std::string::npos) {
            if (dropping_) {
                dropping_ = false;
                in_pos_ = scanned_ = nl + 1;
                continue;
            }
            if (nl - in_pos_ > max_line_bytes) {
                refuse_line();
                in_pos_ = scanned_ = nl + 1;
                continue;
            }
            return take_line(nl, nl + 1);
        }
        scanned_ = in_.size();
        if (!dropping_ && in_.size() - in_pos_ > max_line_bytes) {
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

bool StdConsole::discard_typed_ahead() {
    if (terminal_.interrupted()) return false;
    if (!terminal_.input_is_terminal()) return true;
    in_.clear();
    in_pos_ = scanned_ = 0;
    dropping_ = false;
    terminal_.discard_input();
    return true;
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
        }
        // Everything written so far is shown before the program waits for the player; lines
        // already typed or piped in are answered without a write each.
        const Terminal::Woken woken = terminal_.wait(out_.empty() ? -1 : 0);
        if (woken == Terminal::Woken::Timeout) flush();
        if (woken == Terminal::Woken::Input) break;
    }
    const std::size_t had = in_.size();
    in_.resize(had + read_size);
    const ssize_t n = ::read(terminal_.in(), in_.data() + had, read_size);
    in_.resize(had + (n > 0 ? static_cast<std::size_t>(n) : 0));
    // Interrupted or not ready after all: the caller asks again.
    if (n == 0 || (n < 0 && errno != EINTR && errno != EAGAIN)) eof_ = true;
}

}  // namespace numbrook
