// The minimal program of the long-game benchmark: reads lines one at a time and, before
// each read, writes its share of the given number of bytes with one write call.
// Usage: screen_baseline <total bytes> <lines to read>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

void write_all(const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(STDOUT_FILENO, data, size);
        if (n <= 0) std::exit(1);
        data += n;
        size -= static_cast<std::size_t>(n);
    }
}

}  // namespace

int main(int argc, char** argv) {
    const long total = argc > 1 ? std::atol(argv[1]) : 0;
    const long lines = argc > 2 ? std::atol(argv[2]) : 1;
    if (lines < 1 || total < 0) return 2;
    const auto share = static_cast<std::size_t>(total / lines);
    const auto first = share + static_cast<std::size_t>(total % lines);
    const std::string text(first, 'x');
    char buf[4096];
    for (long i = 0; i < lines; ++i) {
        write_all(text.data(), i == 0 ? first : share);
        if (!std::fgets(buf, sizeof buf, stdin)) break;
    }
    return 0;
}
