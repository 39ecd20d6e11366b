#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "numbrook/platform/pager.hpp"

namespace numbrook {

std::optional<Console::Size> terminal_size(int fd) {
    winsize w{};
    if (ioctl(fd, TIOCGWINSZ, &w) != 0 || w.ws_col == 0 || w.ws_row == 0) return std::nullopt;
    return Console::Size{w.ws_col, w.ws_row};
}

bool run_pager(std::string_view text) {
    const char* set = std::getenv("PAGER");
    const std::string command = set != nullptr ? set : "less -R";
    if (command.empty() || command == "cat") return false;
    int in[2];
    if (pipe(in) != 0) return false;
    const pid_t pid = fork();
    if (pid < 0) {
        close(in[0]);
        close(in[1]);
        return false;
    }
    if (pid == 0) {
        if (dup2(in[0], 0) < 0) _exit(127);
        close(in[0]);
        close(in[1]);
        if (std::getenv("LESS") == nullptr) setenv("LESS", "FRX", 1);
        execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(in[0]);
    // A pager that quits early closes its end: the rest is not shown (SIGPIPE is ignored).
    for (std::size_t done = 0; done < text.size();) {
        const ssize_t n = ::write(in[1], text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
    }
    close(in[1]);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0)
        if (errno != EINTR) return true;
    // The shell found no such pager: nothing was shown.
    return !(WIFEXITED(status) && WEXITSTATUS(status) == 127);
}

}  // namespace numbrook
