/*
 * Runs the built program as a child process in two ways. The one-shot functions build a shell
 * command, wait for it to end and return its status with the captured output. PipeProgram forks
 * instead and holds one end of two pipes, so a test can alternate waits and input; output gathers
 * in one buffer, and a successful wait moves a mark forward in it. finish() drains the output and
 * collects the child.
 */
#include "process/process_support.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace numbrook::testing {

namespace {
// Inside single quotes the shell takes characters literally, so only a quote needs work: close,
// add an escaped one, reopen. it's becomes 'it'\''s'.
std::string quote(const std::string& s) {
    std::string q = "'";
    for (char c : s) {
        if (c == '\'')
            q += "'\\''";
        else
            q += c;
    }
    return q + "'";
}
}  // namespace

namespace {
// A file that was never created reads as an empty string. Removal keeps the capture out of the
// folder the test inspects.
std::string read_and_remove(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::ostringstream ss;
    ss << f.rdbuf();
    f.close();
    std::remove(path.c_str());
    return ss.str();
}

// Runs the program in folder with args, standard input from the file in, standard output to
// out and standard error to its own file when split_error, else into the output.
ProcessResult run_in(const std::string& folder, const std::vector<std::string>& args,
                     const std::string& in, bool split_error, long memory_limit_kib = -1) {
    std::string out = folder + "/.stdout", err = folder + "/.stderr";
    std::string cmd = "cd " + quote(folder) + " && ";
    if (memory_limit_kib >= 0) cmd += "ulimit -v " + std::to_string(memory_limit_kib) + " && ";
    cmd += quote(NUMBROOK_BINARY);
    for (const std::string& a : args) cmd += " " + quote(a);
    // The redirections are opened after the cd, so folder and in must be absolute paths. 2>&1 has
    // to follow the output redirection to end up in the same file.
    cmd += " < " + quote(in) + " > " + quote(out) + (split_error ? " 2>" + quote(err) : " 2>&1");
    int rc = std::system(cmd.c_str());
    ProcessResult r;
    r.status = (rc != -1 && WIFEXITED(rc)) ? WEXITSTATUS(rc) : -1;
    r.output = read_and_remove(out);
    if (split_error) r.error = read_and_remove(err);
    return r;
}

// run_in with the input written to a file in the folder first.
ProcessResult run_with_input(const std::string& folder, const std::vector<std::string>& args,
                             const std::string& input, bool split_error) {
    const std::string in = folder + "/.stdin";
    {
        std::ofstream f(in, std::ios::binary);
        f << input;
    }
    ProcessResult r = run_in(folder, args, in, split_error);
    std::remove(in.c_str());
    return r;
}
}  // namespace

ProcessResult run_program(const std::string& folder, const std::string& input) {
    return run_with_input(folder, {}, input, false);
}

ProcessResult run_program(const std::string& folder, const std::vector<std::string>& args,
                          const std::string& input) {
    return run_with_input(folder, args, input, true);
}

ProcessResult run_program_reading(const std::string& folder, const std::string& input_path,
                                  long memory_limit_kib) {
    return run_in(folder, {}, input_path, false, memory_limit_kib);
}

PipeProgram::PipeProgram(const std::string& folder, long file_size_limit) {
    ::signal(SIGPIPE, SIG_IGN);  // input sent after the program ended must not end the test
    int in[2], out[2];
    if (::pipe(in) != 0 || ::pipe(out) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
        ::dup2(in[0], 0);
        ::dup2(out[1], 1);
        ::dup2(out[1], 2);
        // If the child kept in[1], it would hold its own input open and never see the end of it.
        for (int fd : {in[0], in[1], out[0], out[1]}) ::close(fd);
        if (file_size_limit >= 0) {
            rlimit r{};
            ::getrlimit(RLIMIT_FSIZE, &r);
            r.rlim_cur = static_cast<rlim_t>(file_size_limit);
            ::setrlimit(RLIMIT_FSIZE, &r);
        }
        ::signal(SIGPIPE, SIG_DFL);
        if (::chdir(folder.c_str()) != 0) ::_exit(126);
        ::execl(NUMBROOK_BINARY, NUMBROOK_BINARY, static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(in[0]);
    ::close(out[1]);
    // Close-on-exec keeps a program started later from inheriting this write end, which would
    // delay the end of input after finish() closes it.
    in_ = in[1];
    out_fd_ = out[0];
    ::fcntl(in_, F_SETFD, FD_CLOEXEC);
    ::fcntl(out_fd_, F_SETFD, FD_CLOEXEC);
}

PipeProgram::~PipeProgram() {
    // Once finish() has collected the child, its pid may belong to another process.
    if (pid_ > 0 && !ended_) {
        ::kill(pid_, SIGKILL);
        int status = 0;
        ::waitpid(pid_, &status, 0);
    }
    if (in_ >= 0) ::close(in_);
    if (out_fd_ >= 0) ::close(out_fd_);
}

// The mark moves only on a match: in "a >> b >> " two waits for ">> " set seen_ to 5, then 10, and
// a third finds nothing.
bool PipeProgram::found(std::string_view text) {
    const std::size_t at = out_.find(text, seen_);
    if (at == std::string::npos) return false;
    seen_ = at + text.size();
    return true;
}

// A timeout also gives true; only the end of output or a failed read gives false, so wait_for()
// needs its own deadline.
bool PipeProgram::read_some(int timeout_ms) {
    pollfd p{out_fd_, POLLIN, 0};
    if (::poll(&p, 1, timeout_ms) <= 0) return true;
    char buf[4096];
    const ssize_t n = ::read(out_fd_, buf, sizeof buf);
    if (n <= 0) return false;
    out_.append(buf, static_cast<std::size_t>(n));
    return true;
}

bool PipeProgram::waits_for_input() const {
    int pending = 0;
    // Unread bytes in the pipe mean the program still has input to take. With none left, /proc
    // shows the system call it is blocked in, number first, then arguments in hex; for a running
    // process the second field is missing and f turns false.
    if (in_ < 0 || ::ioctl(in_, FIONREAD, &pending) != 0 || pending != 0) return false;
    std::ifstream f("/proc/" + std::to_string(pid_) + "/syscall");
    std::string call, fd;
    f >> call >> fd;
    return f && call == std::to_string(SYS_read) && fd == "0x0";
}

bool PipeProgram::wait_for(std::string_view text) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (std::chrono::steady_clock::now() < deadline) {
        if (found(text)) return true;
        if (waits_for_input()) {
            // Everything it wrote before the read is in the pipe now: read it all, then decide.
            for (;;) {
                // read_some(0) is true even with nothing to read, so this poll is what ends the
                // loop.
                pollfd p{out_fd_, POLLIN, 0};
                if (::poll(&p, 1, 0) <= 0 || !read_some(0)) break;
            }
            return found(text);
        }
        if (!read_some(20)) return found(text);
    }
    return false;
}

void PipeProgram::send(std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(in_, bytes.data(), bytes.size());
        if (n <= 0) return;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
}

void PipeProgram::signal(int sig) {
    ::kill(pid_, sig);
}

int PipeProgram::finish(bool close_input) {
    if (close_input && in_ >= 0) {
        ::close(in_);
        in_ = -1;
    }
    // Draining comes before waitpid: a program blocked on a full pipe would never exit. The wait
    // has no time limit.
    while (read_some(-1)) {
    }
    int status = -1;
    if (pid_ > 0 && ::waitpid(pid_, &status, 0) == pid_) ended_ = true;
    return status;
}

}  // namespace numbrook::testing
