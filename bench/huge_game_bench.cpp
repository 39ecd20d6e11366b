// One game of huge numbers played through pipes: the built program in FOLDER, ROUNDS rounds of
// `x` with operands of DIGITS digits, every answer typed right (worked out here with GMP from
// the question shown), or with --answers=wrong every answer "0" (for a program that cannot
// read a line that long). Prints the CPU time the kernel accounts to the program (user + system)
// and its peak memory; bench/huge_game.py runs it with and without --no-history and compares.
//
// Usage: huge_game_bench PROGRAM FOLDER [--no-history] [--rounds=20] [--digits=1000000]
//        [--answers=right|wrong]
#include <gmpxx.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

[[noreturn]] void give_up(const std::string& what) {
    std::fprintf(stderr, "huge_game_bench: %s\n", what.c_str());
    std::exit(1);
}

void write_all(int fd, const std::string& s) {
    std::size_t done = 0;
    while (done < s.size()) {
        const ssize_t n = ::write(fd, s.data() + done, s.size() - done);
        if (n <= 0) give_up("the program stopped reading");
        done += static_cast<std::size_t>(n);
    }
}

// Reads the program's output until `until` follows position `from`; the position after it.
std::size_t read_until(int fd, std::string& out, std::size_t from, const std::string& until) {
    for (;;) {
        const std::size_t at = out.find(until, from);
        if (at != std::string::npos) return at + until.size();
        char buf[1 << 16];
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n <= 0) give_up("the program ended before \"" + until.substr(0, 40) + "\"");
        out.append(buf, static_cast<std::size_t>(n));
    }
}

std::string take_flag(int& argc, char** argv, const std::string& name, std::string fallback) {
    const std::string prefix = "--" + name + "=";
    for (int i = 1; i < argc; ++i)
        if (std::string(argv[i]).rfind(prefix, 0) == 0) {
            fallback = argv[i] + prefix.size();
            for (int j = i; j < argc; ++j) argv[j] = argv[j + 1];
            --argc;
            break;
        }
    return fallback;
}

}  // namespace

int main(int argc, char** argv) {
    const int rounds = std::atoi(take_flag(argc, argv, "rounds", "20").c_str());
    const long digits = std::atol(take_flag(argc, argv, "digits", "1000000").c_str());
    const bool right = take_flag(argc, argv, "answers", "right") == "right";
    if (argc < 3 || rounds < 1 || digits < 1)
        give_up("usage: huge_game_bench PROGRAM FOLDER [--no-history] [--rounds=N] [--digits=N]");
    const bool no_history = argc > 3 && std::string(argv[3]) == "--no-history";
    int in[2], out[2];
    if (pipe(in) != 0 || pipe(out) != 0) give_up("no pipe");
    const pid_t pid = fork();
    if (pid == 0) {
        if (dup2(in[0], 0) < 0 || dup2(out[1], 1) < 0 || chdir(argv[2]) != 0) _exit(127);
        close(in[1]);
        close(out[0]);
        std::vector<char*> args = {argv[1]};
        if (no_history) args.push_back(argv[3]);
        args.push_back(nullptr);
        execv(argv[1], args.data());
        _exit(127);
    }
    close(in[0]);
    close(out[1]);
    // The range: every number of `digits` digits.
    const std::string lo = "1" + std::string(static_cast<std::size_t>(digits - 1), '0');
    const std::string hi(static_cast<std::size_t>(digits), '9');
    write_all(in[1], "s\n1\n" + std::to_string(rounds) + "\n2\n" + lo + "\n" + hi +
                         "\n3\n0\n0\n1\n0\ns\n");
    std::string shown;
    std::size_t at = 0;
    for (int n = 1; n <= rounds; ++n) {
        at = read_until(out[0], shown, at, "Round " + std::to_string(n) + " :\n");
        const std::size_t end = read_until(out[0], shown, at, " = ?? ");
        const std::string question = shown.substr(at, end - at - 6);
        const std::size_t sign = question.find(" x ");
        if (sign == std::string::npos) give_up("not a multiplication: " + question.substr(0, 40));
        if (right) {
            const mpz_class a(question.substr(0, sign)), b(question.substr(sign + 3));
            const mpz_class product = a * b;
            write_all(in[1], product.get_str() + "\n");
        } else {
            write_all(in[1], "0\n");
        }
        // Only what follows is kept.
        shown.erase(0, end);
        at = 0;
    }
    write_all(in[1], "n\n\n\nx\nx\n");
    close(in[1]);
    char buf[1 << 16];
    while (::read(out[0], buf, sizeof buf) > 0) {
    }
    int status = 0;
    struct rusage usage {};
    if (wait4(pid, &status, 0, &usage) < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        give_up("the program failed");
    const double cpu = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                       static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    std::printf("%.3f %ld\n", cpu, usage.ru_maxrss);
    return 0;
}
