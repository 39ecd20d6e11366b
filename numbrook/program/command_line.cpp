#include "numbrook/program/command_line.hpp"

#include "numbrook/game/version.hpp"
#include "numbrook/records/history_session.hpp"

namespace numbrook {

namespace {

constexpr const char* usage_lines =
    "Usage: numbrook [--no-history]\n"
    "       numbrook stats [--since DATE] [--json | --csv]\n"
    "       numbrook import FILE...\n"
    "       numbrook --help | --version\n";

std::string help_text() {
    return std::string(usage_lines) +
           "Numbrook, a console game that drills mental arithmetic: timed questions over a\n"
           "number range you choose, live accuracy, combo and score, results with timing\n"
           "statistics and a player profile that levels up with every game.\n"
           "\n"
           "The game plays in the folder it is started in and keeps its files there:\n"
           "data/ (settings, profile, presets, country list, the history of games in\n"
           "data/history.sqlite3) and saves/ (saved games).\n"
           "The installed numbrook command starts it in the player's folder instead:\n"
           "$NUMBROOK_HOME, else $XDG_DATA_HOME/numbrook, else ~/.local/share/numbrook,\n"
           "created on first use.\n"
           "\n"
           "Every game that reaches its results is recorded in the history.\n"
           "      --no-history  play without recording games in the history\n"
           "\n"
           "Commands:\n"
           "  stats         the progress report: games and questions played, a calendar of\n"
           "                the last 12 weeks, times and accuracy per operation and operand\n"
           "                size, the trend of the last 30 games, personal bests per setup,\n"
           "                the slowest and the most missed questions\n"
           "      --since DATE  only games played on or after DATE (YYYY-MM-DD, local time)\n"
           "      --json        the report as one JSON document\n"
           "      --csv         one row per question instead of the report\n"
           "  import FILE...  adds saved games (JSON or text) to the history; a file\n"
           "                imported before is skipped\n"
           "\n"
           "      --help     display this help and exit\n"
           "      --version  output version information and exit\n"
           "\n"
           "Exit status: 0 when the game or command ends, 1 when a command fails (import:\n"
           "some file could not be imported), 2 for an unexpected argument.\n"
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

// A request answered by printing a text.
CommandLine text_request(Request request, std::string text) {
    CommandLine c;
    c.request = request;
    c.text = std::move(text);
    return c;
}

CommandLine misuse(const std::string& message) {
    CommandLine c;
    c.request = Request::Misuse;
    c.text = "numbrook: " + message + "\n" + usage_lines +
             "Try 'numbrook --help' for more information.\n";
    c.status = 2;
    return c;
}

CommandLine unexpected(const std::string& arg) {
    return misuse("unexpected argument '" + shown(arg) + "'");
}

CommandLine stats_command(const std::vector<std::string>& args) {
    CommandLine c;
    c.request = Request::Stats;
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--json" || a == "--csv") {
            const ReportFormat f = a == "--json" ? ReportFormat::Json : ReportFormat::Csv;
            if (c.format != ReportFormat::Terminal && c.format != f)
                return misuse("--json and --csv cannot go together");
            c.format = f;
        } else if (a == "--since" || a.starts_with("--since=")) {
            std::string date;
            if (a == "--since") {
                if (i + 1 == args.size()) return misuse("--since needs a date (YYYY-MM-DD)");
                date = args[++i];
            } else {
                date = a.substr(8);
            }
            c.since = read_day_text(date);
            if (!c.since) return misuse("invalid date '" + shown(date) + "' (YYYY-MM-DD)");
        } else {
            return unexpected(a);
        }
    }
    return c;
}

}  // namespace

CommandLine read_command_line(const std::vector<std::string>& args) {
    if (args.empty()) return {};
    if (args[0] == "stats") return stats_command(args);
    if (args[0] == "import") {
        if (args.size() == 1) return misuse("import needs at least one FILE");
        CommandLine c;
        c.request = Request::Import;
        c.files.assign(args.begin() + 1, args.end());
        return c;
    }
    if (args.size() == 1 && args[0] == "--no-history") {
        CommandLine c;
        c.record_history = false;
        return c;
    }
    if (args.size() == 1 && args[0] == "--help") return text_request(Request::Help, help_text());
    if (args.size() == 1 && args[0] == "--version")
        return text_request(Request::Version,
                            std::string("numbrook ") + VERSION + "\nStage: " + stage + "\n");
    // The first argument that is not an option, or the one after a lone option.
    std::size_t bad = 0;
    while (bad < args.size() &&
           (args[bad] == "--help" || args[bad] == "--version" || args[bad] == "--no-history"))
        ++bad;
    if (bad == args.size()) bad = 1;
    return unexpected(args[bad]);
}

}  // namespace numbrook
