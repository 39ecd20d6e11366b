/*
 * Puts the titles, lines and prompts of a screen together as text for the console, with ask as the
 * one path for reading, so that end of input leaves a prompt as an EndOfInput exception.
 */
#include "numbrook/ui/screen.hpp"

#include "numbrook/text/utf8.hpp"

namespace numbrook {

std::optional<bool> yes_no(std::string_view answer) {
    if (answer == "1" || answer == "y") return true;
    if (answer == "0" || answer == "n") return false;
    return std::nullopt;
}

void Screen::line(std::string_view text) {
    std::string s;
    s.reserve(text.size() + 1);
    s += text;
    s += '\n';
    console.write(s);
}

void Screen::open(std::string_view title) {
    std::string s;
    // The 3 is for the three line breaks.
    s.reserve(title.size() + RULE.size() + 3);
    s += '\n';
    s += title;
    s += '\n';
    s += RULE;
    s += '\n';
    console.write(s);
}

std::string Screen::ask(std::string_view prompt) {
    console.write(prompt);
    auto got = console.read_line();
    if (!got) throw EndOfInput();
    return std::move(*got);
}

bool Screen::confirm(std::string_view prompt) {
    // Ends with a yes or a no, or by the exception from ask, without which a closed input would
    // repeat the prompt for ever.
    for (;;) {
        if (std::optional<bool> answer = yes_no(ask(prompt))) return *answer;
        line(invalid_input);
    }
}

bool Screen::confirm_lenient(std::string_view prompt) {
    const std::string answer = ask(prompt);
    return answer == "y" || answer == "1";
}

std::string Screen::exit_title(std::string_view title) const {
    return ljust(title, 38) + exit_symbol(setting, pal);
}

std::string ljust(std::string_view text, std::size_t width) {
    const std::size_t chars = utf8_length(text);
    std::string s(text);
    // The test keeps the unsigned width - chars from wrapping round; longer text comes back uncut.
    if (chars < width) s.append(width - chars, ' ');
    return s;
}

}  // namespace numbrook
