#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <stdexcept>

#include "numbrook/platform/terminal.hpp"
#include "numbrook/platform/write_all.hpp"

namespace numbrook {

namespace {

// One restore step, as plain data that a signal handler can act on.
struct Step {
    enum class Kind { Mode, Write };
    Kind kind = Kind::Write;
    termios mode{};
    char text[16] = {};
    std::size_t size = 0;
};

constexpr std::size_t max_steps = 8;
constexpr int handled[] = {SIGINT, SIGTERM, SIGHUP, SIGPIPE, SIGXFSZ, SIGTSTP, SIGCONT};
constexpr std::size_t handled_count = sizeof handled / sizeof handled[0];

// What the handlers see: the state of the one Terminal.
struct Shared {
    int in = -1, out = -1;
    int wake_read = -1, wake_write = -1;  // a byte in this pipe ends a wait()
    Step steps[max_steps];
    volatile sig_atomic_t depth = 0;  // steps[0 .. depth) are kept
    volatile sig_atomic_t interrupted = 0;
    volatile sig_atomic_t continues = 0;
    std::atomic<long long> stopped_ns{0};  // time stood stopped, written by the stop handler
    bool stop_handled = false;             // SIGTSTP was not ignored at the start
    struct sigaction previous[handled_count];
};
Shared shared;

bool same_mode(const termios& a, const termios& b) {
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
           a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0 &&
           cfgetispeed(&a) == cfgetispeed(&b) && cfgetospeed(&a) == cfgetospeed(&b);
}

// Async-signal-safe. A mode already in place is not set again, so that a program in the
// background is not stopped by SIGTTOU for nothing.
void run(const Step& step) {
    if (step.kind == Step::Kind::Mode) {
        termios now{};
        if (tcgetattr(shared.in, &now) != 0 || !same_mode(now, step.mode))
            tcsetattr(shared.in, TCSANOW, &step.mode);
    } else {
        write_all(shared.out, std::string_view(step.text, step.size));
    }
}

// Async-signal-safe: every step kept, last first; they stay kept.
void run_all() {
    for (sig_atomic_t i = shared.depth; i > 0; --i) run(shared.steps[i - 1]);
}

void wake() {
    if (shared.wake_write < 0) return;
    const ssize_t n = ::write(shared.wake_write, "!", 1);
    (void)n;  // a full pipe wakes the reader already
}

void on_interrupt(int) {
    const int saved_errno = errno;
    shared.interrupted = 1;
    wake();
    errno = saved_errno;
}

void on_continue(int) {
    const int saved_errno = errno;
    shared.continues = shared.continues + 1;
    wake();
    errno = saved_errno;
}

static_assert(std::atomic<long long>::is_always_lock_free, "the stop handler writes it");

// The steady clock in nanoseconds (clock_gettime is async-signal-safe).
long long steady_ns() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec;
}

// SIGTSTP: the terminal put back, then the default action (stop) on the same signal; the
// handler is back once the process goes on. The system discards the stop where no shell
// could continue the process (an orphaned process group): it then goes on at once.
void on_stop(int sig) {
    const int saved_errno = errno;
    run_all();
    struct sigaction stop {
    }, ours{};
    stop.sa_handler = SIG_DFL;
    sigemptyset(&stop.sa_mask);
    sigaction(sig, &stop, &ours);
    raise(sig);  // pending while this handler blocks it
    sigset_t mask;
    sigemptyset(&mask);
    sigaddset(&mask, sig);
    const long long stopped_at = steady_ns();
    sigprocmask(SIG_UNBLOCK, &mask, nullptr);  // the process stops here
    shared.stopped_ns.fetch_add(steady_ns() - stopped_at, std::memory_order_relaxed);
    sigaction(sig, &ours, nullptr);
    on_continue(sig);  // also where the stop was discarded, which sends no SIGCONT
    errno = saved_errno;
}

void install(std::size_t i, void (*handler)(int)) {
    struct sigaction sa {};
    sa.sa_handler = handler;
    sigemptyset(&sa.sa_mask);
    // Calls under way go on (file writes never fail on a stop); waits end through the pipe.
    sa.sa_flags = SA_RESTART;
    sigaction(handled[i], &sa, &shared.previous[i]);
}

void make_wake_pipe() {
    int fds[2];
    if (::pipe(fds) != 0) return;
    for (int fd : fds) {
        fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
        fcntl(fd, F_SETFD, FD_CLOEXEC);
    }
    shared.wake_read = fds[0];
    shared.wake_write = fds[1];
}

void drain_wake() {
    char drain[64];
    while (::read(shared.wake_read, drain, sizeof drain) > 0) {
    }
}

// Adds a filled step; the count grows last, so a handler never sees half a step.
void push(const Step& step) {
    if (static_cast<std::size_t>(shared.depth) >= max_steps)
        throw std::length_error("too many terminal restore steps");
    shared.steps[shared.depth] = step;
    std::atomic_signal_fence(std::memory_order_seq_cst);
    shared.depth = shared.depth + 1;
}

}  // namespace

Terminal::Terminal(int in_fd, int out_fd) : in_(in_fd), out_(out_fd) {
    shared.in = in_fd;
    shared.out = out_fd;
    shared.depth = 0;
    shared.interrupted = 0;
    shared.continues = 0;
    shared.stopped_ns = 0;
    make_wake_pipe();
    termios found{};
    in_is_tty_ = isatty(in_fd) && tcgetattr(in_fd, &found) == 0;
    if (in_is_tty_) on_restore_mode(found);
    for (std::size_t i = 0; i < handled_count; ++i) {
        switch (handled[i]) {
            case SIGPIPE:
            case SIGXFSZ:
                install(i, SIG_IGN);
                break;
            case SIGTSTP:
                sigaction(SIGTSTP, nullptr, &shared.previous[i]);
                shared.stop_handled = shared.previous[i].sa_handler != SIG_IGN;
                if (shared.stop_handled) install(i, on_stop);
                break;
            case SIGCONT:
                install(i, on_continue);
                break;
            default:
                install(i, on_interrupt);
        }
    }
}

Terminal::~Terminal() {
    restore_to(0);
    for (std::size_t i = 0; i < handled_count; ++i)
        sigaction(handled[i], &shared.previous[i], nullptr);
    for (int* fd : {&shared.wake_read, &shared.wake_write}) {
        if (*fd >= 0) ::close(*fd);
        *fd = -1;
    }
}

bool Terminal::interrupted() const {
    return shared.interrupted != 0;
}

void Terminal::interrupt() {
    shared.interrupted = 1;
}

bool Terminal::input_is_ours() const {
    if (!in_is_tty_) return false;
    const pid_t group = tcgetpgrp(in_);
    return group == getpgrp() || (group < 0 && errno == ENOTTY);
}

namespace {

// The key mode set last, for resume_key_mode.
termios key_mode{};

// The terminal's key for an editing step, or the usual one where it has none.
unsigned char key_or(cc_t key, unsigned char usual) {
    return key == _POSIX_VDISABLE ? usual : static_cast<unsigned char>(key);
}

}  // namespace

bool Terminal::enter_key_mode(EditKeys& keys) {
    termios found{};
    if (!input_is_ours() || tcgetattr(in_, &found) != 0) return false;
    key_mode = found;
    key_mode.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ECHONL | IEXTEN);
    key_mode.c_cc[VMIN] = 1;
    key_mode.c_cc[VTIME] = 0;
    keys.erase = key_or(found.c_cc[VERASE], 0x7f);
    keys.kill = key_or(found.c_cc[VKILL], 0x15);
    keys.end = key_or(found.c_cc[VEOF], 0x04);
    const std::size_t mark = depth();
    on_restore_mode(found);
    if (tcsetattr(in_, TCSANOW, &key_mode) != 0) {
        restore_to(mark);
        return false;
    }
    return true;
}

void Terminal::resume_key_mode() {
    // In the background the mode is the foreground job's: set once the program is back.
    if (input_is_ours()) tcsetattr(in_, TCSANOW, &key_mode);
}

void Terminal::discard_input() {
    // In the background the input is the foreground job's (a shell's, say): left alone.
    if (in_is_tty_ && tcgetpgrp(in_) == getpgrp()) tcflush(in_, TCIFLUSH);
}

void Terminal::suspend() {
    if (shared.stop_handled) raise(SIGTSTP);
}

unsigned Terminal::continues() const {
    return static_cast<unsigned>(shared.continues);
}

double Terminal::stopped_seconds() const {
    return static_cast<double>(shared.stopped_ns.load(std::memory_order_relaxed)) / 1e9;
}

Terminal::Woken Terminal::wait(int timeout_ms, bool with_input) {
    pollfd fds[2] = {{shared.wake_read, POLLIN, 0}, {in_, POLLIN, 0}};
    const int n = ::poll(fds, with_input ? 2 : 1, timeout_ms);
    if (n == 0) return Woken::Timeout;
    // A failed poll lets the read that follows report the error.
    if (n < 0) return errno == EINTR ? Woken::Signal : Woken::Input;
    if (fds[0].revents) {
        drain_wake();
        return Woken::Signal;
    }
    return Woken::Input;
}

std::size_t Terminal::depth() const {
    return static_cast<std::size_t>(shared.depth);
}

void Terminal::on_restore_mode(const termios& mode) {
    Step step;
    step.kind = Step::Kind::Mode;
    step.mode = mode;
    push(step);
}

void Terminal::on_restore_write(std::string_view text) {
    Step step;
    if (text.size() > sizeof step.text) throw std::length_error("terminal restore text too long");
    step.kind = Step::Kind::Write;
    std::memcpy(step.text, text.data(), text.size());
    step.size = text.size();
    push(step);
}

void Terminal::restore_to(std::size_t depth) {
    // Each step is forgotten before it runs: a signal in between does not run it twice.
    while (static_cast<std::size_t>(shared.depth) > depth) {
        const Step step = shared.steps[shared.depth - 1];
        shared.depth = shared.depth - 1;
        std::atomic_signal_fence(std::memory_order_seq_cst);
        run(step);
    }
}

}  // namespace numbrook
