#include "numbrook/program/command_line.hpp"

#include "numbrook/game/version.hpp"

namespace numbrook {

namespace {

constexpr const char* usage_line = "Usage: numbrook [--help | --version]\n";

std::string help_text() {
    return std::string(usage_line) +
           "Numbrook, a console game that drills mental arithmetic: timed questions over a\n"
           "number range you choose, live accuracy, combo and score, results with timing\n"
           "statistics and a player profile that levels up with every game.\n"
           "\n"
           "The game plays in the folder it is started in and keeps its files there:\n"
           "data/ (settings, profile, presets, country list) and saves/ (saved games).\n"
           "The installed numbrook command starts it in the player's folder instead:\n"
           "$NUMBROOK_HOME, else $XDG_DATA_HOME/numbrook, else ~/.local/share/numbrook,\n"
           "created on first use.\n"
           "\n"
           "      --help     display this help and exit\n"
           "      --version  output version information and exit\n"
           "\n"
           "Exit status: 0 when the game ends, 2 for an unexpected argument.\n"
           "Full documentation: man 6 numbrook\n";
}

// An argument as it may be shown on a terminal: control characters become '?'.
std::string shown(const std::string& arg) {
    std::string s = arg;
    for (char& c : s) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7f) c = '?';
    }
    return s;
}

}  // namespace

CommandLine read_command_line(const std::vector<std::string>& args) {
    if (args.empty()) return {};
    if (args.size() == 1 && args[0] == "--help") return {Request::Help, help_text(), 0};
    if (args.size() == 1 && args[0] == "--version")
        return {Request::Version, std::string("numbrook ") + VERSION + "\nStage: " + stage + "\n",
                0};
    // The first argument that is not an option, or the one after a lone option.
    std::size_t bad = 0;
    while (bad < args.size() && (args[bad] == "--help" || args[bad] == "--version")) ++bad;
    if (bad == args.size()) bad = 1;
    return {Request::Misuse,
            "numbrook: unexpected argument '" + shown(args[bad]) + "'\n" + usage_line +
                "Try 'numbrook --help' for more information.\n",
            2};
}

}  // namespace numbrook
