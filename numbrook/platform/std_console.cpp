#include "numbrook/platform/std_console.hpp"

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

// The line at the front of the buffer, without its line break (and a CR before it).
std::string take_line(std::string& buffer, std::size_t end, std::size_t skip) {
    std::string line = buffer.substr(0, end);
    buffer.erase(0, end + skip);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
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

std::optional<std::string> StdConsole::read_line() {
    flush();
    // Once interrupted, lines already typed ahead are not acted on.
    if (interrupted()) return std::nullopt;
    for (;;) {
        const std::size_t nl = in_.find('\n');
        if (nl != std::string::npos) return take_line(in_, nl, 1);
        if (eof_ || interrupted()) {
            // A last line without a line break still counts once; then end of input.
            if (!in_.empty() && !interrupted()) return take_line(in_, in_.size(), 0);
            return std::nullopt;
        }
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
