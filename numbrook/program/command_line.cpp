#include "numbrook/program/command_line.hpp"

#include <algorithm>

#include "numbrook/game/version.hpp"
#include "numbrook/program/commands.hpp"
#include "numbrook/records/history_session.hpp"

namespace numbrook {

namespace {

// The help's lines about a command's flags: the flag and its values in a column as wide as the
// widest of them, then its help, the help's further lines under its first.
std::string flag_lines(std::span<const Flag> flags) {
    std::size_t width = 0;
    for (const Flag& f : flags) width = std::max(width, f.shown().size());
    std::string out;
    for (const Flag& f : flags) {
        const std::string shown = f.shown();
        out += "      " + shown + std::string(width - shown.size() + 2, ' ');
        std::string_view help = f.help;
        for (std::size_t cut; (cut = help.find('\n')) != std::string_view::npos;
             help.remove_prefix(cut + 1))
            out.append(help.substr(0, cut)).append("\n").append(6 + width + 2, ' ');
        out.append(help).append("\n");
    }
    return out;
}

// The help's lines about a command: its word and operands, then its summary beside and under
// them, then its flags.
std::string command_lines(const Command& c) {
    constexpr std::size_t summary_column = 16;
    std::string label(c.name);
    if (!c.operands.empty()) label.append(" ").append(c.operands);
    std::string out = "  " + label + std::string(std::max<std::size_t>(2, 14 - label.size()), ' ');
    std::string_view summary = c.summary;
    for (std::size_t cut; (cut = summary.find('\n')) != std::string_view::npos;
         summary.remove_prefix(cut + 1))
        out.append(summary.substr(0, cut)).append("\n").append(summary_column, ' ');
    return out.append(summary).append("\n") + flag_lines(c.flags);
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
    c.text = "numbrook: " + message + "\n" + usage_lines() +
             "Try 'numbrook --help' for more information.\n";
    c.status = 2;
    return c;
}

// The usage error of an argument nothing takes.
std::string unexpected(const std::string& arg) {
    return "unexpected argument '" + shown(arg) + "'";
}

// A whole number from 1 to most.
std::optional<std::int64_t> count_argument(const std::string& text, std::int64_t most) {
    const std::optional<Whole> w = parse_whole(text);
    if (!w || *w < 1 || *w > whole_i64(most)) return std::nullopt;
    return get_i64(*w);
}

// A real number above 0 and at most most.
std::optional<double> positive_argument(const std::string& text, double most) {
    const std::optional<double> v = parse_real(text);
    if (!v || !(*v > 0) || !(*v <= most)) return std::nullopt;
    return v;
}

// Whether the argument is one of the program's own flags or the game's.
bool lone_option(const std::string& arg) {
    for (const Flag& f : program_flags())
        if (f.name == arg) return true;
    return command_for(Request::Play).flag(arg) != nullptr;
}

}  // namespace

std::string shown_argument(const std::string& arg) {
    return shown(arg);
}

std::optional<std::vector<Operation>> operations_argument(const std::string& text) {
    bool on[4] = {false, false, false, false};
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '+') {
            on[0] = true;
        } else if (c == '-') {
            on[1] = true;
        } else if (c == 'x' || c == '*') {
            on[2] = true;
        } else if (c == '/') {
            on[3] = true;
        } else if (text.compare(i, 2, "\u00f7") == 0) {
            on[3] = true;
            ++i;
        } else {
            return std::nullopt;
        }
    }
    std::vector<Operation> ops;
    for (Operation op : {Operation::Add, Operation::Sub, Operation::Mul, Operation::Div})
        if (on[static_cast<int>(op)]) ops.push_back(op);
    if (ops.empty()) return std::nullopt;
    return ops;
}

std::string usage_lines() {
    // A usage line is at most this wide; a longer one goes on under the command's arguments.
    constexpr std::size_t width = 79;
    std::string out;
    for (const Command& c : commands()) {
        std::string line =
            c.name.empty() ? "Usage: numbrook" : "       numbrook " + std::string(c.name);
        const std::size_t lead = line.size() + 1;
        std::size_t column = line.size();
        for (const std::string& item : c.synopsis_items()) {
            if (column + 1 + item.size() > width) {
                line += "\n" + std::string(lead - 1, ' ');
                column = lead - 1;
            }
            line += " " + item;
            column += 1 + item.size();
        }
        out += line + "\n";
    }
    out += "       numbrook";
    const char* sep = " ";
    for (const Flag& f : program_flags()) {
        out.append(sep).append(f.name);
        sep = " | ";
    }
    return out + "\n";
}

std::string help_text() {
    const Command& game = command_for(Request::Play);
    std::string out =
        usage_lines() +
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
        "\n";
    out.append(game.summary).append("\n");
    out += flag_lines(game.flags) + "\nCommands:\n";
    for (const Command& c : commands())
        if (!c.name.empty()) out += command_lines(c);
    out += "\n" + flag_lines(program_flags()) +
           "\n"
           "Exit status: 0 when the game or command ends, 1 when a command fails (import:\n"
           "some file could not be imported), 2 for an unexpected argument.\n"
           "Full documentation: man 6 numbrook\n";
    return out;
}

std::optional<std::string> read_game_args(std::span<const std::string> args, CommandLine& c) {
    if (args.empty()) return std::nullopt;
    if (args.size() == 1 && args[0] == "--no-history") {
        c.record_history = false;
        return std::nullopt;
    }
    // The first argument that is not an option, or the one after a lone option.
    std::size_t bad = 0;
    while (bad < args.size() && lone_option(args[bad])) ++bad;
    if (bad == args.size()) bad = 1;
    return unexpected(args[bad]);
}

std::optional<std::string> read_stats_args(std::span<const std::string> args, CommandLine& c) {
    const Command& stats = command_for(Request::Stats);
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        const bool joined = a.starts_with("--since=");
        const Flag* f = stats.flag(joined ? std::string_view("--since") : std::string_view(a));
        if (f == nullptr) return unexpected(a);
        if (f->name == "--since") {
            std::string date;
            if (!joined) {
                if (i + 1 == args.size()) return "--since needs a date (YYYY-MM-DD)";
                date = args[++i];
            } else {
                date = a.substr(8);
            }
            c.since = read_day_text(date);
            if (!c.since) return "invalid date '" + shown(date) + "' (YYYY-MM-DD)";
        } else {
            const ReportFormat form = f->name == "--json" ? ReportFormat::Json : ReportFormat::Csv;
            if (c.format != ReportFormat::Terminal && c.format != form)
                return "--json and --csv cannot go together";
            c.format = form;
        }
    }
    return std::nullopt;
}

std::optional<std::string> read_import_args(std::span<const std::string> args, CommandLine& c) {
    if (args.empty()) return "import needs at least one FILE";
    c.files.assign(args.begin(), args.end());
    return std::nullopt;
}

std::optional<std::string> read_coach_args(std::span<const std::string> args, CommandLine& c) {
    // The most a session may ask or last.
    constexpr std::int64_t most_questions = 1000000;
    constexpr double most_minutes = 24 * 60, most_seconds = 3600;
    const Command& coach = command_for(Request::Coach);
    CoachOptions& o = c.coach;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        const Flag* f = coach.flag(a);
        if (f == nullptr) return unexpected(a);
        const std::size_t values = f->value_count();
        if (i + values >= args.size())
            return a + (values == 2 ? " needs two numbers" : " needs a value");
        const std::string& v = args[i + 1];
        if (a == "--questions") {
            o.questions = count_argument(v, most_questions);
            if (!o.questions) return "invalid number of questions '" + shown(v) + "'";
        } else if (a == "--minutes") {
            o.minutes = positive_argument(v, most_minutes);
            if (!o.minutes) return "invalid number of minutes '" + shown(v) + "'";
        } else if (a == "--target") {
            o.target = positive_argument(v, most_seconds);
            if (!o.target) return "invalid time target '" + shown(v) + "'";
        } else if (a == "--ops") {
            std::optional<std::vector<Operation>> ops = operations_argument(v);
            if (!ops) return "invalid operations '" + shown(v) + "' (any of + - x /)";
            o.ops = std::move(*ops);
        } else {
            const std::optional<Whole> lo = parse_whole(v), hi = parse_whole(args[i + 2]);
            if (!lo || !hi || *lo > *hi)
                return "invalid range '" + shown(v) + " " + shown(args[i + 2]) +
                       "' (two whole numbers, the lower first)";
            o.range = std::make_pair(*lo, *hi);
        }
        i += values;
    }
    if (o.questions && o.minutes)
        return std::string("--questions and --minutes cannot go together");
    return std::nullopt;
}

CommandLine read_command_line(const std::vector<std::string>& args) {
    CommandLine c;
    const std::span<const std::string> all(args);
    const Command* command = &command_for(Request::Play);
    std::span<const std::string> rest = all;
    if (!args.empty())
        for (const Command& row : commands())
            if (!row.name.empty() && args[0] == row.name) {
                command = &row;
                rest = all.subspan(1);
            }
    if (command->name.empty() && args.size() == 1) {
        if (args[0] == "--help") return text_request(Request::Help, help_text());
        if (args[0] == "--version")
            return text_request(Request::Version,
                                std::string("numbrook ") + VERSION + "\nStage: " + stage + "\n");
    }
    c.request = command->request;
    if (const std::optional<std::string> wrong = command->read(rest, c)) {
        if (!command->brief_usage_error) return misuse(*wrong);
        CommandLine brief = misuse(*wrong);
        brief.text =
            "numbrook " + std::string(command->name) + ": " + *wrong + " (try 'numbrook --help')\n";
        return brief;
    }
    return c;
}

}  // namespace numbrook
