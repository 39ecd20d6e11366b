#include "process/pty_support.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utmp.h>

#include <cerrno>
#include <chrono>
#include <cstring>

namespace numbrook::testing {

namespace {
constexpr auto patience = std::chrono::seconds(60);
}

PtyProgram::PtyProgram(const std::string& folder, Start start, const std::vector<std::string>& args,
                       const std::string& program) {
    if (openpty(&master_, &slave_, nullptr, nullptr, nullptr) != 0) return;
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_ = fork();
    if (pid_ == 0) {
        ::close(master_);
        if (start == Start::Session) {
            if (login_tty(slave_) != 0) _exit(126);
        } else {
            setpgid(0, 0);
            for (int fd = 0; fd < 3; ++fd) dup2(slave_, fd);
            if (slave_ > 2) ::close(slave_);
        }
        if (chdir(folder.c_str()) != 0) _exit(126);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    if (start == Start::Job) setpgid(pid_, pid_);  // also here: no signal before the child's
    // Output is read while typing, so neither side waits for the other.
    fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
}

PtyProgram::~PtyProgram() {
    if (pid_ > 0) {
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) == 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, &status, 0);
        }
    }
    if (master_ >= 0) ::close(master_);
    if (slave_ >= 0) ::close(slave_);
}

bool PtyProgram::read_some(int timeout_ms) {
    pollfd p{master_, POLLIN, 0};
    if (poll(&p, 1, timeout_ms) <= 0) return false;
    char buf[65536];
    const ssize_t n = ::read(master_, buf, sizeof buf);
    if (n <= 0) return false;
    out_.append(buf, static_cast<std::size_t>(n));
    return true;
}

bool PtyProgram::wait_for(std::string_view text) {
    const auto deadline = std::chrono::steady_clock::now() + patience;
    std::size_t from = seen_;
    for (;;) {
        const std::size_t at = out_.find(text, from);
        if (at != std::string::npos) {
            seen_ = at + text.size();
            return true;
        }
        if (std::chrono::steady_clock::now() > deadline || pid_ <= 0) return false;
        // Only what comes next is searched again.
        if (out_.size() >= text.size()) from = std::max(from, out_.size() - text.size());
        read_some(1000);
    }
}

void PtyProgram::send(std::string_view bytes) {
    const auto deadline = std::chrono::steady_clock::now() + patience;
    while (!bytes.empty() && std::chrono::steady_clock::now() < deadline) {
        pollfd p{master_, POLLIN | POLLOUT, 0};
        if (poll(&p, 1, 1000) <= 0) continue;
        if (p.revents & POLLIN) read_some(0);
        if (!(p.revents & POLLOUT)) continue;
        const ssize_t n = ::write(master_, bytes.data(), bytes.size());
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (n <= 0) return;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
}

termios PtyProgram::mode() const {
    // The master side reports the mode of the terminal too, also once the slave is closed.
    termios t{};
    tcgetattr(master_, &t);
    return t;
}

void PtyProgram::signal(int sig) {
    if (pid_ > 0) kill(pid_, sig);
}

bool PtyProgram::wait_stopped() {
    const auto deadline = std::chrono::steady_clock::now() + patience;
    while (pid_ > 0 && std::chrono::steady_clock::now() < deadline) {
        int status = 0;
        const pid_t got = waitpid(pid_, &status, WNOHANG | WUNTRACED);
        if (got == pid_) return WIFSTOPPED(status);
        read_some(100);
    }
    return false;
}

void PtyProgram::read_waiting() {
    while (read_some(0)) {
    }
}

int PtyProgram::finish() {
    if (pid_ <= 0) return -1;
    const auto deadline = std::chrono::steady_clock::now() + patience;
    int status = 0;
    while (waitpid(pid_, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) return -1;
        read_some(100);
    }
    pid_ = -1;
    // The system hands what the program wrote to the master side a little later, so its last
    // bytes may not be readable yet: with the slave side closed here too, the master reads
    // them all and then ends (EIO), whatever the load on the machine.
    if (slave_ >= 0) ::close(slave_);
    slave_ = -1;
    while (std::chrono::steady_clock::now() < deadline) {
        pollfd p{master_, POLLIN, 0};
        if (poll(&p, 1, 1000) < 0 && errno != EINTR) break;
        char buf[65536];
        const ssize_t n = ::read(master_, buf, sizeof buf);
        if (n > 0) {
            out_.append(buf, static_cast<std::size_t>(n));
        } else if (n == 0 || (errno != EAGAIN && errno != EINTR)) {
            break;
        }
    }
    return status;
}

void quit_from_title(PtyProgram& p, const termios& before) {
    p.send("x\n");
    ASSERT_TRUE(p.wait_for("Are you sure want to quit?")) << p.output();
    p.send("1\n");
    ASSERT_TRUE(p.wait_for("Bye!")) << p.output();
    const int status = p.finish();
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_TRUE(same_mode(p.mode(), before));
}

PtyPair::PtyPair() {
    if (openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) master = slave = -1;
}

PtyPair::~PtyPair() {
    for (int fd : {master, slave})
        if (fd >= 0) ::close(fd);
}

void PtyPair::type(std::string_view bytes) const {
    while (!bytes.empty()) {
        const ssize_t n = ::write(master, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
}

bool PtyPair::read_until(std::string_view text) {
    const auto deadline = std::chrono::steady_clock::now() + patience;
    for (;;) {
        const std::size_t at = output.find(text, seen);
        if (at != std::string::npos) {
            seen = at + text.size();
            return true;
        }
        if (std::chrono::steady_clock::now() > deadline) return false;
        pollfd p{master, POLLIN, 0};
        if (poll(&p, 1, 1000) <= 0) continue;
        char buf[4096];
        const ssize_t n = ::read(master, buf, sizeof buf);
        if (n <= 0) return false;
        output.append(buf, static_cast<std::size_t>(n));
    }
}

termios PtyPair::mode() const {
    termios t{};
    tcgetattr(slave, &t);
    return t;
}

bool PtyPair::input_waiting(int timeout_ms) const {
    pollfd p{slave, POLLIN, 0};
    return poll(&p, 1, timeout_ms) > 0;
}

pid_t start_job(const PtyPair& pty, const std::function<int(int tty)>& body) {
    const pid_t pid = fork();
    if (pid == 0) {
        setpgid(0, 0);
        ::close(pty.master);
        _exit(body(pty.slave));
    }
    setpgid(pid, pid);  // also here: no signal before the child's own call
    return pid;
}

bool job_stops(pid_t pid) {
    const auto deadline = std::chrono::steady_clock::now() + patience;
    while (std::chrono::steady_clock::now() < deadline) {
        int status = 0;
        const pid_t got = waitpid(pid, &status, WNOHANG | WUNTRACED);
        if (got == pid) return WIFSTOPPED(status);
        if (got < 0) return false;
        usleep(10000);
    }
    kill(pid, SIGKILL);
    return false;
}

int job_exit_status(pid_t pid) {
    const auto deadline = std::chrono::steady_clock::now() + patience;
    int status = 0;
    while (std::chrono::steady_clock::now() < deadline) {
        const pid_t got = waitpid(pid, &status, WNOHANG);
        if (got == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        if (got < 0) return -1;
        usleep(10000);
    }
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    return -1;
}

bool same_mode(const termios& a, const termios& b) {
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
           a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0 &&
           cfgetispeed(&a) == cfgetispeed(&b) && cfgetospeed(&a) == cfgetospeed(&b);
}

}  // namespace numbrook::testing
