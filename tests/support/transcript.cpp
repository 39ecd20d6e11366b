#include "support/transcript.hpp"

#include <sstream>
#include <vector>

namespace numbrook::testing {

namespace {

std::vector<std::string> split_lines(std::string_view s) {
    std::vector<std::string> out;
    std::size_t start = 0;
    for (;;) {
        std::size_t nl = s.find('\n', start);
        if (nl == std::string_view::npos) {
            out.emplace_back(s.substr(start));
            return out;
        }
        out.emplace_back(s.substr(start, nl - start));
        start = nl + 1;
    }
}

std::string visible(std::string_view s) {
    std::string out;
    for (char c : s) {
        if (c == '\x1b')
            out += "\\e";
        else
            out += c;
    }
    return out;
}

}  // namespace

::testing::AssertionResult same_transcript(std::string_view expected, std::string_view actual) {
    if (expected == actual) return ::testing::AssertionSuccess();
    auto e = split_lines(expected), a = split_lines(actual);
    std::size_t i = 0;
    while (i < e.size() && i < a.size() && e[i] == a[i]) ++i;
    std::ostringstream msg;
    msg << "transcripts differ at line " << i + 1
        << "\n  expected: " << (i < e.size() ? "\"" + visible(e[i]) + "\"" : "(end)")
        << "\n  actual:   " << (i < a.size() ? "\"" + visible(a[i]) + "\"" : "(end)")
        << "\n--- whole actual transcript ---\n"
        << visible(actual);
    return ::testing::AssertionFailure() << msg.str();
}

std::string lines(std::initializer_list<std::string_view> ls) {
    std::string out;
    for (auto l : ls) {
        out.append(l);
        out += '\n';
    }
    return out;
}

std::string fg256(std::string_view index, std::string_view text) {
    return "\x1b[38;5;" + std::string(index) + "m" + std::string(text) + "\x1b[0m";
}

}  // namespace numbrook::testing
