// Baseline for the whole-program benchmarks: prints the given number of bytes of screen
// text, then reads lines and answers each with a line of the given size until end of input.
// Usage: screen_baseline <screen bytes> [bytes per answer] [lines to read]
#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
    long screen = argc > 1 ? std::atol(argv[1]) : 0;
    long per_line = argc > 2 ? std::atol(argv[2]) : 0;
    long lines = argc > 3 ? std::atol(argv[3]) : 1;
    std::string text(static_cast<std::size_t>(screen), 'x');
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::string answer(static_cast<std::size_t>(per_line), 'y');
    char buf[4096];
    for (long i = 0; i < lines && std::fgets(buf, sizeof buf, stdin); ++i) {
        std::fwrite(answer.data(), 1, answer.size(), stdout);
        std::fflush(stdout);
    }
    return 0;
}
