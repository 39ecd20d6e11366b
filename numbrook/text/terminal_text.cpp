/*
 * Walks a text one code point at a time and copies its bytes unchanged, except for ill-formed
 * parts and control characters. What utf8_decode reports sets how far each step moves.
 */
#include "numbrook/text/terminal_text.hpp"

#include "numbrook/text/utf8.hpp"

namespace numbrook {

namespace {

bool is_control(char32_t cp) {
    return cp < 0x20 || (cp >= 0x7F && cp <= 0x9F);
}

}  // namespace

std::string terminal_text(std::string_view text, TerminalTextRule rule) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        char32_t cp = 0;
        std::size_t bad = 0;
        const std::size_t n = utf8_decode(text, i, cp, bad);
        if (n == 0) {
            utf8_append(out, 0xFFFD);
            i += bad;
            continue;
        }
        const std::string_view piece = text.substr(i, n);
        i += n;
        if (rule.keep_lines) {
            if (cp == '\n' || cp == '\t') {
                out += piece;
                continue;
            }
            // i already stands after the carriage return: "a\r\n" gives "a\n", while a lone "\r"
            // goes on to the replacement below.
            if (cp == '\r' && i < text.size() && text[i] == '\n') continue;
        }
        if (is_control(cp))
            out += rule.replacement;
        else
            out += piece;
    }
    return out;
}

}  // namespace numbrook
