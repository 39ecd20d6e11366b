#include "numbrook/program/command_line.hpp"

#include "numbrook/game/version.hpp"
#include "numbrook/records/history_session.hpp"

namespace numbrook {

namespace {

constexpr const char* usage_lines =
    "Usage: numbrook [--no-history]\n"
    "       numbrook stats [--since DATE] [--json | --csv]\n"
    "       numbrook import FILE...\n"
    "       numbrook coach [--questions N | --minutes M] [--ops OPS] [--range LO HI]\n"
    "                      [--target SECONDS]\n"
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
           "  coach         a session that drills the facts you miss: the facts due first\n"
           "                (missed or slow ones come back the same day, known ones after\n"
           "                1, 3, 7 and 21 days), then new ones; a missed or slow answer\n"
           "                shows the right one at once and comes back a few questions\n"
           "                later; at a terminal the summary also shows the thinking time\n"
           "                (to the first key) and the typing time (from it to Enter)\n"
           "      --questions N     ask N questions (default 20)\n"
           "      --minutes M       ask until M minutes have passed\n"
           "      --ops OPS         the operations, any of + - x / (default: those of the\n"
           "                        last game, or + and x)\n"
           "      --range LO HI     the numbers of new facts (default: the range of the\n"
           "                        last game, or 2 to 12)\n"
           "      --target SECONDS  the time an answer must take at most to count as known\n"
           "                        (default: your median time, at most 3 seconds)\n"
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

// The operations named by a text of + - x / (also * and ÷), in the order add, sub, mul, div.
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

CommandLine coach_command(const std::vector<std::string>& args) {
    // The most a session may ask or last.
    constexpr std::int64_t most_questions = 1000000;
    constexpr double most_minutes = 24 * 60, most_seconds = 3600;
    CommandLine c;
    c.request = Request::Coach;
    CoachOptions& o = c.coach;
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        const bool takes_value = a == "--questions" || a == "--minutes" || a == "--ops" ||
                                 a == "--range" || a == "--target";
        if (!takes_value) return unexpected(a);
        const std::size_t values = a == "--range" ? 2 : 1;
        if (i + values >= args.size())
            return misuse(a + (values == 2 ? " needs two numbers" : " needs a value"));
        const std::string& v = args[i + 1];
        if (a == "--questions") {
            o.questions = count_argument(v, most_questions);
            if (!o.questions) return misuse("invalid number of questions '" + shown(v) + "'");
        } else if (a == "--minutes") {
            o.minutes = positive_argument(v, most_minutes);
            if (!o.minutes) return misuse("invalid number of minutes '" + shown(v) + "'");
        } else if (a == "--target") {
            o.target = positive_argument(v, most_seconds);
            if (!o.target) return misuse("invalid time target '" + shown(v) + "'");
        } else if (a == "--ops") {
            std::optional<std::vector<Operation>> ops = operations_argument(v);
            if (!ops) return misuse("invalid operations '" + shown(v) + "' (any of + - x /)");
            o.ops = std::move(*ops);
        } else {
            const std::optional<Whole> lo = parse_whole(v), hi = parse_whole(args[i + 2]);
            if (!lo || !hi || *lo > *hi)
                return misuse("invalid range '" + shown(v) + " " + shown(args[i + 2]) +
                              "' (two whole numbers, the lower first)");
            o.range = std::make_pair(*lo, *hi);
        }
        i += values;
    }
    if (o.questions && o.minutes) return misuse("--questions and --minutes cannot go together");
    return c;
}

}  // namespace

CommandLine read_command_line(const std::vector<std::string>& args) {
    if (args.empty()) return {};
    if (args[0] == "stats") return stats_command(args);
    if (args[0] == "coach") return coach_command(args);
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
