// The minimal program of the start-up benchmark: iostream prints the given screen text and
// reads one line, as a player looking at the title menu and leaving would have it.
// Usage: startup_baseline <screen text>
#include <iostream>
#include <string>

int main(int argc, char** argv) {
    if (argc > 1) std::cout << argv[1] << std::flush;
    std::string line;
    std::getline(std::cin, line);
    return 0;
}
