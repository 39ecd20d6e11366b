#include "numbrook/program/commands.hpp"

#include "numbrook/program/coach_command.hpp"
#include "numbrook/program/history_commands.hpp"
#include "numbrook/program/program.hpp"
#include "numbrook/program/sprint_command.hpp"

namespace numbrook {

namespace {

constexpr Flag game_flags[] = {
    {"--no-history", "", "play without recording games in the history", 0},
};

constexpr Flag stats_flags[] = {
    {"--since", "DATE", "only games played on or after DATE (YYYY-MM-DD, local time)", 0},
    {"--json", "", "the report as one JSON document", 1},
    {"--csv", "", "one row per question instead of the report", 1},
};

constexpr Flag coach_flags[] = {
    {"--questions", "N", "ask N questions", 1},
    {"--minutes", "M", "ask until M minutes have passed, reviewing facts early\nto fill them", 1},
    {"--ops", "OPS",
     "the operations, any of + - x / (default: those of the\nlast game, or + and x)", 0},
    {"--range", "LO HI",
     "the numbers of every fact asked (default: the range of\nthe last game, or 2 to 12)", 0},
    {"--target", "SECONDS",
     "the bar: a right answer within it is fluent (default\n3; remembered for the sessions "
     "after)",
     0},
};

constexpr Flag sprint_flags[] = {
    {"--seconds", "N", "the race's length (default 120, from 10 to 3600)", 0},
    {"--ops", "OPS", "the operations, any of + - x / (default: all four)", 0},
    {"--range", "LO HI",
     "the numbers of + and x, the answers of - and / (default:\n2 to 100, and 2 to 12 for the "
     "first of x and the divisors)",
     0},
    {"--daily", "", "the day's questions, the same for every player that day", 0},
};

constexpr Flag own_flags[] = {
    {"--help", "", "display this help and exit", 0},
    {"--version", "", "output version information and exit", 0},
};

const Command table[] = {
    {Request::Play,
     "",
     "",
     game_flags,
     "Every game that reaches its results is recorded in the history.",
     {.folders = FolderUse::Game,
      .history = HistoryUse::Record,
      .fails_without_history = false,
      .without_history = "games are not recorded in the history",
      .settings = SettingsUse::ReadOrCreate,
      .colour_at_terminal_only = false,
      .lines_to_errors = false,
      .profile = true},
     read_game_args,
     game_command,
     false},
    {Request::Stats,
     "stats",
     "",
     stats_flags,
     "the progress report: games and questions played, a calendar of\n"
     "the last 12 weeks, times and accuracy per operation and operand\n"
     "size, the trend of the last 30 games, personal bests per setup,\n"
     "the slowest and the most missed questions",
     {.folders = FolderUse::LeftAlone,
      .history = HistoryUse::Read,
      .fails_without_history = true,
      .without_history = "",
      .settings = SettingsUse::Read,
      .colour_at_terminal_only = true,
      .lines_to_errors = true,
      .profile = false},
     read_stats_args,
     stats_command,
     false},
    {Request::Import,
     "import",
     "FILE...",
     {},
     "adds saved games (JSON or text) to the history; a file\n"
     "imported before is skipped",
     {.folders = FolderUse::Data,
      .history = HistoryUse::Record,
      .fails_without_history = true,
      .without_history = "nothing was imported",
      .settings = SettingsUse::Defaults,
      .colour_at_terminal_only = false,
      .lines_to_errors = false,
      .profile = false},
     read_import_args,
     import_command,
     false},
    {Request::Coach,
     "coach",
     "",
     coach_flags,
     "today's practice of the facts you miss or answer slowly: the\n"
     "facts due first (a model of your memory says when a fact is\n"
     "no longer likely to come within the bar), then new ones, for\n"
     "up to 10 minutes or until nothing is left; after a miss, the\n"
     "right answer and its working, and you type it once; a fact\n"
     "missed 3 times in a day is set aside until the next",
     {.folders = FolderUse::Data,
      .history = HistoryUse::Record,
      .fails_without_history = false,
      .without_history = "the session is not recorded",
      .settings = SettingsUse::ReadOrCreate,
      .colour_at_terminal_only = false,
      .lines_to_errors = false,
      .profile = false},
     read_coach_args,
     coach_command,
     false},
    {Request::Sprint,
     "sprint",
     "",
     sprint_flags,
     "a race against the clock: as many questions as you answer in\n"
     "the time, each taken the moment it is right (no Enter at a\n"
     "terminal), then the score, your bests and the slowest\n"
     "questions; r races again, q leaves",
     {.folders = FolderUse::Data,
      .history = HistoryUse::Record,
      .fails_without_history = false,
      .without_history = "the sprint is not recorded",
      .settings = SettingsUse::ReadOrCreate,
      .colour_at_terminal_only = false,
      .lines_to_errors = false,
      .profile = false,
      .plain_on_dumb_terminal = true},
     read_sprint_args,
     sprint_command,
     true},
};

}  // namespace

std::size_t Flag::value_count() const {
    if (values.empty()) return 0;
    std::size_t n = 1;
    for (char c : values)
        if (c == ' ') ++n;
    return n;
}

std::string Flag::shown() const {
    std::string s(name);
    if (!values.empty()) s.append(" ").append(values);
    return s;
}

const Flag* Command::flag(std::string_view arg) const {
    for (const Flag& f : flags)
        if (f.name == arg) return &f;
    return nullptr;
}

std::vector<std::string> Command::synopsis_items() const {
    std::vector<std::string> items;
    for (std::size_t i = 0; i < flags.size(); ++i) {
        std::string item = "[" + flags[i].shown();
        while (flags[i].group != 0 && i + 1 < flags.size() && flags[i + 1].group == flags[i].group)
            item += " | " + flags[++i].shown();
        items.push_back(item + "]");
    }
    if (!operands.empty()) items.emplace_back(operands);
    return items;
}

std::string Command::synopsis() const {
    std::string s;
    for (const std::string& item : synopsis_items()) s += (s.empty() ? "" : " ") + item;
    return s;
}

std::span<const Command> commands() {
    return table;
}

std::span<const Flag> program_flags() {
    return own_flags;
}

const Command& command_for(Request request) {
    for (const Command& c : table)
        if (c.request == request) return c;
    return table[0];
}

}  // namespace numbrook
