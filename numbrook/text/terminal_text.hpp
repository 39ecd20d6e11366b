// Texts from outside (files, the network) made safe to print: nothing in them can start an
// escape or control sequence that rewrites the screen or changes the terminal's state.
#pragma once

#include <string>
#include <string_view>

namespace numbrook {

// How terminal_text treats line breaks and what it puts in place of a control character.
struct TerminalTextRule {
    // Keeps line feeds and tabs, and drops a carriage return right before a line feed; when
    // false they count as control characters too (for a text shown within one line).
    bool keep_lines = true;
    // Stands in for each control character; empty removes them.
    std::string_view replacement = {};
};

// For a text shown within one line (a name, a country, a code from a file): every control
// character, line breaks included, shows as U+FFFD.
inline constexpr TerminalTextRule one_line_text{.keep_lines = false, .replacement = "\uFFFD"};

// The text with every control character (C0, DEL and C1) removed or replaced as the rule
// says, and every ill-formed UTF-8 part replaced by U+FFFD.
std::string terminal_text(std::string_view text, TerminalTextRule rule = {});

// A name, path, code or typed text shown within one line: terminal_text with one_line_text.
inline std::string one_line(std::string_view text) {
    return terminal_text(text, one_line_text);
}

}  // namespace numbrook
