// Shared drawing helpers: the rule line, titles, lines, prompts and pauses.
#pragma once

#include <string>
#include <string_view>

#include "numbrook/platform/seams.hpp"
#include "numbrook/present/settings.hpp"
#include "numbrook/present/text.hpp"

namespace numbrook {

// The line of 43 "=" that opens and closes every screen.
inline constexpr std::string_view RULE = "===========================================";

// What a screen needs to draw and read: the console, the settings and the palette.
struct Screen {
    Console& console;
    const Settings& setting;
    const Palette& pal;

    void write(std::string_view text) { console.write(text); }
    // The text followed by a line break.
    void line(std::string_view text = {});
    // Prints the prompt and reads a line; throws EndOfInput at end of input.
    std::string ask(std::string_view prompt);
    // ">> " and a line.
    std::string command() { return ask(">> "); }
    // "Press enter key to continue. " / "Press enter key to exit. " and a line.
    void pause_continue() { ask("Press enter key to continue. "); }
    void pause_exit() { ask("Press enter key to exit. "); }
    std::string col(std::string_view text, std::string_view fg = {},
                    std::string_view bg = {}) const {
        return numbrook::col(setting, text, fg, bg);
    }
    // The title left-justified in 38 columns followed by the exit mark.
    std::string exit_title(std::string_view title) const;
};

// The text padded with blanks to width columns (counting UTF-8 characters).
std::string ljust(std::string_view text, std::size_t width);

}  // namespace numbrook
