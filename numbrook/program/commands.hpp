// The table of commands: one row for the game (no command word) and one for each command beside
// it. A row names the command, its operands and flags with their help, says what it needs from
// start-up, and points at the functions that read its arguments and do its work. --help, the
// usage lines and the command line's reading come from the table; the manual page, the bash
// completion and the launchers are checked against it by tests. A new command is one row, its
// options in CommandLine, and its own read and run functions.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "numbrook/program/command_line.hpp"
#include "numbrook/screens/app.hpp"

namespace numbrook {

class CommandHistory;

// What start-up does with the program's folders before a command runs.
enum class FolderUse {
    LeftAlone,  // nothing made or removed: the command only reads
    Data,       // data/ made when missing, quietly; leftovers of writes cut short removed
    Game,       // data/ and saves/ and the default data files made when missing, each said in a
                // line; leftovers of writes cut short removed
};

// Where the settings (and so the colours) come from.
enum class SettingsUse {
    Defaults,      // the built-in settings; the file is not read
    Read,          // the file when there is one, else the built-in settings; never written
    ReadOrCreate,  // the file, created from the built-in settings when missing
};

// What the command does with the history of games.
enum class HistoryUse { None, Read, Record };

// What a command needs from start-up, done in this order: folders, history, settings,
// profile. NO_COLOR is applied to every command's settings.
struct StartNeeds {
    FolderUse folders = FolderUse::LeftAlone;
    HistoryUse history = HistoryUse::None;
    // Without a usable history the command ends with status 1 (after its one line).
    bool fails_without_history = false;
    // Said after a history problem: "games are not recorded in the history".
    std::string_view without_history;
    SettingsUse settings = SettingsUse::Defaults;
    // Plain unless standard output is a terminal (the output may be kept or read by a program).
    bool colour_at_terminal_only = false;
    // Start-up's lines go to standard error: the command's standard output is data.
    bool lines_to_errors = false;
    // The player's profile, through the first-run wizard when there is none.
    bool profile = false;
    // No colours where TERM is "dumb" either (a command that redraws its line in place).
    bool plain_on_dumb_terminal = false;
};

// One flag of a command.
struct Flag {
    std::string_view name;    // "--since"
    std::string_view values;  // the names of its values: "DATE", "LO HI"; "" when it takes none
    std::string_view help;    // lines; the first stands beside the flag, the others under it
    int group = 0;            // flags of one group other than 0 exclude each other

    // How many values follow the flag.
    std::size_t value_count() const;
    // The flag and its values as usage shows them: "--since DATE".
    std::string shown() const;
};

// What start-up made ready for the command's work.
struct Started {
    Console& errors;          // start-up's lines and the command's problems
    CommandHistory* history;  // the history asked for; nullptr when the command asked for none
};

// One row of the table.
struct Command {
    Request request;
    std::string_view name;      // the command word; "" for the game
    std::string_view operands;  // what follows the flags: "FILE..."; "" for none
    std::span<const Flag> flags;
    std::string_view summary;  // the help's lines about it
    StartNeeds needs;
    // Reads the arguments after the command word into c (c.request is set); nullopt when they
    // are right, else the usage error's message ("invalid date ...").
    std::optional<std::string> (*read)(std::span<const std::string> args, CommandLine& c);
    // The command's work once start-up is done; the exit status.
    int (*run)(App& app, const CommandLine& c, Started& started);
    // A usage error is one line ("numbrook sprint: MESSAGE (...)"), without the usage lines: a
    // command typed again and again, where a long message would push the screen away.
    bool brief_usage_error = false;

    // The flag of this name; nullptr when the command has none such.
    const Flag* flag(std::string_view arg) const;
    // The arguments as usage shows them, an item each: "[--since DATE]", "[--json | --csv]".
    std::vector<std::string> synopsis_items() const;
    // The items on one line: "[--since DATE] [--json | --csv]".
    std::string synopsis() const;
};

// Every row, the game first.
std::span<const Command> commands();
// The flags of the program itself, each alone on the command line: --help, --version.
std::span<const Flag> program_flags();
// The row of a request (Play for Help, Version and Misuse: the game's).
const Command& command_for(Request request);

}  // namespace numbrook
