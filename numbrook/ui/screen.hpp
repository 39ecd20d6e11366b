// Shared drawing helpers: the rule line, titles, lines, prompts, confirmations and pauses.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "numbrook/records/settings.hpp"
#include "numbrook/seams/console.hpp"
#include "numbrook/ui/palette.hpp"

namespace numbrook {

// The line of 43 "=" that opens and closes every screen.
inline constexpr std::string_view RULE = "===========================================";

// The refusals of a command or answer that nothing takes, each as the screens that use it
// spell it.
inline constexpr std::string_view invalid_input = "[Error] Invalid Input";
inline constexpr std::string_view invaild_input = "[Error] Invaild Input";
inline constexpr std::string_view invalid_option = "[Error] Invalid Option";

// Thrown by prompts at end of input (or Ctrl-C): the program ends cleanly with status 0.
struct EndOfInput : std::runtime_error {
    EndOfInput() : std::runtime_error("end of input") {}
};

// The answer of a strict confirmation: "1" or "y" is yes, "0" or "n" is no, else nothing.
std::optional<bool> yes_no(std::string_view answer);

// What a screen needs to draw and read: the console, the settings and the palette.
struct Screen {
    Console& console;
    const Settings& setting;
    const Palette& pal;

    void write(std::string_view text) { console.write(text); }
    // The text followed by a line break.
    void line(std::string_view text = {});
    // line(text) when there is something to say: a notice that comes with a value.
    void notice(std::string_view text) {
        if (!text.empty()) line(text);
    }
    // An empty line, the title and RULE: the top of every screen.
    void open(std::string_view title);
    // open() with the title left-justified in 38 columns and followed by the exit mark.
    void open_with_exit(std::string_view title) { open(exit_title(title)); }
    // Prints the prompt and reads a line; throws EndOfInput at end of input.
    std::string ask(std::string_view prompt);
    // ">> " and a line.
    std::string command() { return ask(">> "); }
    // Asks until the answer is yes or no (yes_no); anything else prints
    // "[Error] Invalid Input" and asks again.
    bool confirm(std::string_view prompt);
    // Asks once: "y" or "1" is yes, every other answer no, without a message.
    bool confirm_lenient(std::string_view prompt);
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
