/*
 * Sends lines and prompts to the console, reads the answers, and pads titles by characters so that
 * the exit mark lands in one column.
 */
#include "numbrook/present/screen.hpp"

namespace numbrook {

void Screen::line(std::string_view text) {
    std::string s(text);
    s += '\n';
    console.write(s);
}

std::string Screen::ask(std::string_view prompt) {
    console.write(prompt);
    auto got = console.read_line();
    if (!got) throw EndOfInput();
    return *got;
}

std::string Screen::exit_title(std::string_view title) const {
    return ljust(title, 38) + exit_symbol(setting, pal);
}

std::string ljust(std::string_view text, std::size_t width) {
    // Continuation bytes (10xxxxxx) are not counted: "é" is two bytes but one character.
    std::size_t chars = 0;
    for (unsigned char c : text)
        if ((c & 0xC0) != 0x80) ++chars;
    std::string s(text);
    if (chars < width) s.append(width - chars, ' ');
    return s;
}

}  // namespace numbrook
