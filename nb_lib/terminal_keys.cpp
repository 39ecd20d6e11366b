#include "nb_lib/terminal_keys.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <string_view>

namespace nb_lib {

namespace {

// Flags pushed in the kitty protocol: disambiguate keys (1), report event types (2), report
// all keys as escape codes (8), so that every key reports going down, repeating and going up.
constexpr std::string_view push_flags = "\x1b[>11u";
constexpr std::string_view pop_flags = "\x1b[<u";
constexpr std::string_view show_cursor = "\x1b[?25h";
// The kitty flags query, then the device attributes query that every terminal answers.
constexpr std::string_view queries = "\x1b[?u\x1b[c";
constexpr int answer_wait_ms = 2000;
// How long the rest of a key's sequence may take once its first bytes are in.
constexpr int sequence_wait_ms = 50;

// What the signal handlers need to put the terminal back.
struct Active {
    volatile sig_atomic_t raw = 0;
    volatile sig_atomic_t pushed = 0;
    int in = -1, out = -1;
    termios saved{};
};
Active active;
volatile sig_atomic_t interrupted = 0;
int wake[2] = {-1, -1};  // the SIGINT handler writes a byte to wake a waiting poll
struct sigaction prev_int {
}, prev_term{}, prev_hup{};

void write_all(int fd, std::string_view s) {
    while (!s.empty()) {
        const ssize_t n = ::write(fd, s.data(), s.size());
        if (n > 0) {
            s.remove_prefix(static_cast<std::size_t>(n));
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else {
            return;
        }
    }
}

// Async-signal-safe: flags, cursor and mode as they were, input not yet read discarded.
void restore_terminal() {
    if (!active.raw) return;
    if (active.pushed) write_all(active.out, pop_flags);
    write_all(active.out, show_cursor);
    tcsetattr(active.in, TCSANOW, &active.saved);
    tcflush(active.in, TCIFLUSH);
    active.pushed = 0;
    active.raw = 0;
}

// Calls the handler that was there before ours, if it was a function.
void chain(const struct sigaction& prev, int sig, siginfo_t* info, void* context) {
    if (prev.sa_flags & SA_SIGINFO) {
        if (prev.sa_sigaction) prev.sa_sigaction(sig, info, context);
    } else if (prev.sa_handler != SIG_DFL && prev.sa_handler != SIG_IGN) {
        prev.sa_handler(sig);
    }
}

bool is_function(const struct sigaction& prev) {
    if (prev.sa_flags & SA_SIGINFO) return prev.sa_sigaction != nullptr;
    return prev.sa_handler != SIG_DFL && prev.sa_handler != SIG_IGN;
}

// Stops the wait for keys: the flag, and a byte that wakes a waiting poll.
void stop_waiting() {
    interrupted = 1;
    if (wake[1] >= 0) {
        const ssize_t n = ::write(wake[1], "i", 1);
        (void)n;
    }
}

void on_interrupt(int sig, siginfo_t* info, void* context) {
    const int saved_errno = errno;
    stop_waiting();
    chain(prev_int, sig, info, context);
    errno = saved_errno;
}

// SIGTERM and SIGHUP: put the terminal back. Where the program handles the signal itself (to
// end cleanly), the editor stops as on Ctrl-C and the signal is handed on; otherwise it does
// what it did before (ends the process).
void on_ending_signal(int sig, siginfo_t* info, void* context) {
    const int saved_errno = errno;
    restore_terminal();
    const struct sigaction& prev = sig == SIGTERM ? prev_term : prev_hup;
    if (is_function(prev)) {
        stop_waiting();
        chain(prev, sig, info, context);
        errno = saved_errno;
        return;
    }
    sigaction(sig, &prev, nullptr);
    raise(sig);
}

void install(int sig, void (*handler)(int, siginfo_t*, void*), struct sigaction* prev) {
    struct sigaction sa {};
    sa.sa_sigaction = handler;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_SIGINFO;  // no SA_RESTART: a blocked read returns
    sigaction(sig, &sa, prev);
}

}  // namespace

TerminalKeys::TerminalKeys(int in_fd, int out_fd) : in_(in_fd), out_(out_fd) {
    interrupted = 0;
    if (::pipe(wake) == 0) {
        for (int fd : wake) {
            fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
            fcntl(fd, F_SETFD, FD_CLOEXEC);
        }
    } else {
        wake[0] = wake[1] = -1;
    }
    install(SIGINT, on_interrupt, &prev_int);
    install(SIGTERM, on_ending_signal, &prev_term);
    install(SIGHUP, on_ending_signal, &prev_hup);
}

TerminalKeys::~TerminalKeys() {
    leave_raw();
    sigaction(SIGINT, &prev_int, nullptr);
    sigaction(SIGTERM, &prev_term, nullptr);
    sigaction(SIGHUP, &prev_hup, nullptr);
    for (int& fd : wake) {
        if (fd >= 0) ::close(fd);
        fd = -1;
    }
}

bool TerminalKeys::ready(std::string* why) {
    termios t{};
    if (isatty(in_) && tcgetattr(in_, &t) == 0) return true;
    if (why) *why = "standard input is not a terminal";
    return false;
}

bool TerminalKeys::held(Key key, bool with_shift) const {
    return held_[static_cast<std::size_t>(key)] && (!with_shift || shift_);
}

bool TerminalKeys::wait() {
    if (interrupted || (!raw_ && !enter_raw())) {
        leave_raw();
        return false;
    }
    for (;;) {
        if (!events_.empty()) {
            const KeyReport r = events_.front();
            events_.pop_front();
            if (r.key == Key::Interrupt && r.action != KeyAction::Release) {
                interrupted = 1;
                leave_raw();
                return false;
            }
            apply(r);
            return true;
        }
        std::size_t used = 0;
        for (const Decoded& d : decode_keys(pending_, true, &used)) queue(d);
        pending_.erase(0, used);
        if (!events_.empty()) continue;
        bool got = false;
        // Part of a sequence is in: wait a moment for the rest, else take it as it is
        // (a lone Escape byte is the Escape key).
        const bool partial = !pending_.empty();
        if (!read_more(partial ? sequence_wait_ms : -1, &got)) {
            leave_raw();
            return false;
        }
        if (partial && !got) {
            for (const Decoded& d : decode_keys(pending_, false, &used)) queue(d);
            pending_.erase(0, used);
        }
    }
}

bool TerminalKeys::enter_raw() {
    if (tcgetattr(in_, &saved_) != 0) return false;
    termios raw = saved_;
    raw.c_iflag &=
        ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
    raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    active.in = in_;
    active.out = out_;
    active.saved = saved_;
    active.pushed = 0;
    active.raw = 1;
    if (tcsetattr(in_, TCSANOW, &raw) != 0) {
        active.raw = 0;
        return false;
    }
    raw_ = true;
    if (kitty_ == Kitty::Unknown) ask_for_kitty();
    if (kitty_ == Kitty::Yes) {
        active.pushed = 1;
        write_all(out_, push_flags);
    }
    return true;
}

void TerminalKeys::leave_raw() {
    if (raw_) {
        restore_terminal();
        raw_ = false;
    }
    pending_.clear();
    events_.clear();
    held_.fill(false);
    shift_ = false;
}

void TerminalKeys::ask_for_kitty() {
    kitty_ = Kitty::No;
    if (!isatty(out_)) return;
    write_all(out_, queries);
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(answer_wait_ms);
    std::string keys;  // key bytes that came with the answers, kept for reading
    for (;;) {
        bool answered = false;
        std::size_t at = 0;
        while (at < pending_.size()) {
            Decoded d;
            const std::size_t n = decode_key(std::string_view(pending_).substr(at), true, &d);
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
        if (answered || left <= 0 || !read_more(static_cast<int>(left), &got)) break;
    }
    pending_.insert(0, keys);
}

bool TerminalKeys::read_more(int timeout_ms, bool* got) {
    *got = false;
    for (;;) {
        if (interrupted) return false;
        pollfd fds[2] = {{in_, POLLIN, 0}, {wake[0], POLLIN, 0}};
        const int n = poll(fds, wake[0] >= 0 ? 2 : 1, timeout_ms);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (n == 0) return true;  // nothing came in time
        if (fds[1].revents) {
            char drain[64];
            while (::read(wake[0], drain, sizeof drain) > 0) {
            }
            continue;
        }
        char buf[4096];
        const ssize_t r = ::read(in_, buf, sizeof buf);
        if (r > 0) {
            pending_.append(buf, static_cast<std::size_t>(r));
            *got = true;
            return true;
        }
        if (r < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        return false;  // end of input or a read error
    }
}

void TerminalKeys::queue(const Decoded& d) {
    if (d.kind != Decoded::Kind::Key) return;  // a late answer to the queries
    events_.push_back(d.key);
    // Without the kitty protocol (or for a key sent as plain text) nothing reports the key
    // going up: it counts as released at once.
    if (d.key.action == KeyAction::Press && (kitty_ != Kitty::Yes || d.key.plain))
        events_.push_back(KeyReport{d.key.key, false, KeyAction::Release, d.key.plain});
}

void TerminalKeys::apply(const KeyReport& r) {
    if (r.key == Key::Shift) {
        shift_ = r.action != KeyAction::Release;
        return;
    }
    held_[static_cast<std::size_t>(r.key)] = r.action != KeyAction::Release;
    shift_ = r.shift;
}

}  // namespace nb_lib
