#include "numbrook/platform/std_console.hpp"

#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>

#include "numbrook/platform/write_all.hpp"

namespace numbrook {

namespace {

volatile sig_atomic_t interrupt_seen = 0;

void on_interrupt(int) {
    interrupt_seen = 1;
}

// Whether a read of standard input would wait: nothing to read yet, and not at its end.
bool read_would_block() {
    pollfd p{STDIN_FILENO, POLLIN, 0};
    return ::poll(&p, 1, 0) <= 0;
}

}  // namespace

bool interrupted() {
    return interrupt_seen != 0;
}

StdConsole::StdConsole() {
    // Ctrl-C, SIGTERM and SIGHUP interrupt a blocked read instead of killing the process, so
    // the program can end cleanly with everything decided already written.
    struct sigaction sa {};
    sa.sa_handler = on_interrupt;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = 0;  // no SA_RESTART: read() returns EINTR
    for (int sig : {SIGINT, SIGTERM, SIGHUP}) sigaction(sig, &sa, nullptr);
    signal(SIGPIPE, SIG_IGN);
}

StdConsole::~StdConsole() {
    flush();
}

void StdConsole::write(std::string_view text) {
    out_.append(text);
    if (out_.size() >= (1u << 16)) flush();
}

void StdConsole::flush() {
    if (out_.empty()) return;
    write_all(STDOUT_FILENO, out_);
    out_.clear();
}

// The buffered line that ends at `end` (without a CR there); reading goes on at `next`.
std::string StdConsole::take_line(std::size_t end, std::size_t next) {
    std::size_t stop = end;
    if (stop > in_pos_ && in_[stop - 1] == '\r') --stop;
    std::string line(in_, in_pos_, stop - in_pos_);
    in_pos_ = next;
    return line;
}

std::optional<std::string> StdConsole::read_line() {
    // Once interrupted, lines already typed ahead are not acted on.
    if (interrupted()) {
        flush();
        return std::nullopt;
    }
    for (;;) {
        const std::size_t nl = in_.find('\n', in_pos_);
        if (nl != std::string::npos) return take_line(nl, nl + 1);
        // Everything written so far is shown before the program waits for the player; lines
        // already typed or piped in are answered without a write each.
        if (!eof_ && !out_.empty() && read_would_block()) flush();
        if (eof_ || interrupted()) {
            // A last line without a line break still counts once; then end of input.
            if (in_pos_ < in_.size() && !interrupted()) return take_line(in_.size(), in_.size());
            return std::nullopt;
        }
        // Only the unfinished line is kept when more is read.
        in_.erase(0, in_pos_);
        in_pos_ = 0;
        char buf[4096];
        const ssize_t n = ::read(STDIN_FILENO, buf, sizeof buf);
        if (n > 0) {
            in_.append(buf, static_cast<std::size_t>(n));
        } else if (n == 0 || errno != EINTR) {
            eof_ = true;
        }
    }
}

}  // namespace numbrook
