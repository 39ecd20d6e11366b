/*
 * Carries out console, clock, calendar, random and file work through POSIX calls, the C++ library
 * and GMP. One flag set by the Ctrl-C handler ties the parts together: it ends line input, cuts a
 * sleep short and stops a write from being retried after a signal. Console output gathers in a
 * buffer that is flushed when it grows large, before a line is read, before a sleep and on
 * destruction. The file methods turn each path into one below the root first and report failures
 * through errno text.
 */
#include "numbrook/platform/real_platform.hpp"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstring>
#include <ctime>
#include <thread>

namespace numbrook {

namespace {

// Set by the handler and not cleared again here, so one Ctrl-C holds for the later reads and
// sleeps too. A signal handler may write this type.
volatile sig_atomic_t interrupted = 0;

void on_interrupt(int) {
    interrupted = 1;
}

bool write_all(int fd, std::string_view data) {
    while (!data.empty()) {
        ssize_t n = ::write(fd, data.data(), data.size());
        if (n < 0) {
            // A signal other than Ctrl-C only restarts the write; after Ctrl-C the interrupted
            // write counts as failed.
            if (errno == EINTR && !interrupted) continue;
            return false;
        }
        // write() may take only part of the data, so the loop goes on with the rest.
        data.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

std::string errno_text() {
    return std::strerror(errno);
}

}  // namespace

StdConsole::StdConsole() {
    // Ctrl-C interrupts a blocked read instead of killing the process, so the
    // program can end cleanly with everything decided already written.
    struct sigaction sa {};
    sa.sa_handler = on_interrupt;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = 0;  // no SA_RESTART: read() returns EINTR
    sigaction(SIGINT, &sa, nullptr);
    // With SIGPIPE ignored, writing to a closed pipe fails with EPIPE instead of killing the
    // process.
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
    for (;;) {
        // One read can bring several lines; they are handed out from the buffer one per call
        // before more is read.
        std::size_t nl = in_.find('\n');
        if (nl != std::string::npos) {
            std::string line = in_.substr(0, nl);
            in_.erase(0, nl + 1);
            if (!line.empty() && line.back() == '\r') line.pop_back();
            return line;
        }
        if (eof_ || interrupted) {
            // A last line without a line break still counts once; then end of input.
            if (!in_.empty() && !interrupted) {
                std::string line = std::move(in_);
                in_.clear();
                if (!line.empty() && line.back() == '\r') line.pop_back();
                return line;
            }
            return std::nullopt;
        }
        char buf[4096];
        ssize_t n = ::read(STDIN_FILENO, buf, sizeof buf);
        if (n > 0) {
            in_.append(buf, static_cast<std::size_t>(n));
        } else if (n == 0) {
            eof_ = true;
        } else if (errno != EINTR) {
            // A read error ends the input as end of file does. After EINTR the loop comes round
            // and the flag decides whether to stop.
            eof_ = true;
        }
    }
}

double SteadyClock::now() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

void SteadyClock::sleep(double seconds) {
    if (console_) console_->flush();
    // Written as a negation so that NaN returns here as well as zero and negative values.
    if (!(seconds > 0)) return;
    using namespace std::chrono;
    const double start = now();
    // Sleep in short steps so Ctrl-C is noticed promptly.
    while (!interrupted) {
        double left = seconds - (now() - start);
        if (left <= 0) break;
        // A sleep of 0.12 seconds takes steps of about 0.05, 0.05 and 0.02; the time left is
        // measured anew each turn, so late wake-ups don't add up.
        std::this_thread::sleep_for(duration<double>(std::min(left, 0.05)));
    }
}

LocalTime SystemCalendar::now() {
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    LocalTime lt;
    lt.weekday = tm.tm_wday;
    lt.day = tm.tm_mday;
    // The C library counts months from 0, years from 1900 and the offset in seconds: 25200 becomes
    // 420 minutes.
    lt.month = tm.tm_mon + 1;
    lt.year = tm.tm_year + 1900;
    lt.hour = tm.tm_hour;
    lt.minute = tm.tm_min;
    lt.second = tm.tm_sec;
    lt.utc_offset_minutes = static_cast<int>(tm.tm_gmtoff / 60);
    return lt;
}

SystemRandom::SystemRandom() : gmp_(gmp_randinit_mt) {
    std::random_device rd;
    std::seed_seq seq{rd(), rd(), rd(), rd(), rd(), rd(), rd(), rd()};
    mt_.seed(seq);
    mpz_class seed = 0;
    // Eight 32-bit draws are shifted together into one 256-bit seed for the GMP generator, which
    // is seeded apart from mt_.
    for (int i = 0; i < 8; ++i) {
        seed <<= 32;
        seed += static_cast<unsigned long>(rd());
    }
    gmp_.seed(seed);
}

Whole SystemRandom::between(const Whole& lo, const Whole& hi) {
    // Both ends count: for 1 to 6 the span is 6, the draw is 0 to 5, and adding lo gives 1 to 6.
    Whole span = hi - lo + 1;
    return lo + gmp_.get_z_range(span);
}

std::size_t SystemRandom::index(std::size_t n) {
    // The distribution includes its upper bound, hence n - 1; with n = 0 that would wrap to the
    // largest size_t.
    return std::uniform_int_distribution<std::size_t>(0, n - 1)(mt_);
}

DiskFiles::DiskFiles(std::string root) : root_(std::move(root)) {}

std::string DiskFiles::resolve(const std::string& rel) const {
    // Absolute paths pass unchanged, so they are not confined to the root.
    if (rel.empty() || rel.front() == '/') return rel;
    return root_ + "/" + rel;
}

std::optional<std::string> DiskFiles::read(const std::string& rel, std::string* err) {
    int fd = ::open(resolve(rel).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (err) *err = errno_text();
        return std::nullopt;
    }
    std::string data;
    char buf[65536];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n > 0) {
            data.append(buf, static_cast<std::size_t>(n));
        } else if (n == 0) {
            break;
        } else if (errno != EINTR) {
            // The error text is taken before close(), which may overwrite errno.
            if (err) *err = errno_text();
            ::close(fd);
            return std::nullopt;
        }
    }
    ::close(fd);
    return data;
}

bool DiskFiles::is_file(const std::string& rel) {
    struct stat st {};
    return ::stat(resolve(rel).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool DiskFiles::is_dir(const std::string& rel) {
    struct stat st {};
    return ::stat(resolve(rel).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool DiskFiles::make_dir(const std::string& rel, std::string* err) {
    // A directory that already exists counts as success, while a plain file of that name does not.
    // Missing parent folders are not created.
    if (::mkdir(resolve(rel).c_str(), 0777) == 0 || (errno == EEXIST && is_dir(rel))) return true;
    if (err) *err = errno_text();
    return false;
}

bool DiskFiles::write_atomic(const std::string& rel, std::string_view data, std::string* err) {
    std::string target = resolve(rel);
    // The temporary file sits beside the target because rename() cannot cross file systems; the
    // process id keeps two running programs from sharing one.
    std::string tmp = target + ".tmp" + std::to_string(::getpid());
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) {
        if (err) *err = errno_text();
        return false;
    }
    // The data is synced before the rename, so the target's name is not moved to content still
    // waiting to reach the disk.
    bool ok = write_all(fd, data) && ::fsync(fd) == 0;
    if (!ok && err) *err = errno_text();
    // close() can report a late write error, so it must succeed before the old file is replaced.
    if (::close(fd) != 0 && ok) {
        ok = false;
        if (err) *err = errno_text();
    }
    if (ok && ::rename(tmp.c_str(), target.c_str()) != 0) {
        ok = false;
        if (err) *err = errno_text();
    }
    if (!ok) ::unlink(tmp.c_str());
    return ok;
}

bool DiskFiles::create_new(const std::string& rel, std::string_view data, std::string* err) {
    // O_EXCL makes the check for an existing name and the creation a single step, so no other
    // process can slip a file in between.
    int fd =
        ::open(resolve(rel).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) {
        if (err) *err = errno_text();
        return false;
    }
    bool ok = write_all(fd, data) && ::fsync(fd) == 0;
    if (!ok && err) *err = errno_text();
    ::close(fd);
    return ok;
}

std::string current_path() {
    std::string buf(4096, '\0');
    while (::getcwd(buf.data(), buf.size()) == nullptr) {
        // Only a buffer that is too small is worth another try, at 8192 bytes and then doubling;
        // other errors fall back to ".".
        if (errno != ERANGE) return ".";
        buf.resize(buf.size() * 2);
    }
    buf.resize(std::strlen(buf.c_str()));
    return buf;
}

}  // namespace numbrook
