// The one start-up on the real files of a folder: what each command's row asks for is done
// the same way for every command (folders, leftovers, settings, NO_COLOR), and the history
// is looked at at start-up but opened with SQLite only when first needed.
#include "numbrook/program/startup.hpp"

#include <gtest/gtest.h>

#include "numbrook/program/commands.hpp"
#include "numbrook/program/program.hpp"
#include "numbrook/records/history.hpp"
#include "numbrook/records/saved_game.hpp"
#include "support/example_game.hpp"
#include "support/history_fixture.hpp"
#include "support/program_folder.hpp"

namespace numbrook::testing {
namespace {

// Leftovers of writes that a crash cut short.
const char* const setting_leftover = "data/setting.json.tmp-0123456789ab";
const char* const save_leftover = "saves/game.json.tmp-0123456789ab";

// A command line for each row that ends at once on end of input.
std::vector<std::string> quick_args(const Command& c) {
    switch (c.request) {
        case Request::Play:
            return {};
        case Request::Stats:
            return {"stats"};
        case Request::Import:
            return {"import", "game.json"};
        case Request::Coach:
            return {"coach", "--questions", "1"};
        case Request::Sprint:
            return {"sprint", "--seconds", "10"};
        case Request::Help:
        case Request::Version:
        case Request::Misuse:
            break;
    }
    ADD_FAILURE() << "no command line for the row of " << c.name << ": give it one here";
    return {};
}

// The folder a command starts in: the profile, a saved game and a leftover in each folder.
void plant_start(Folder& f) {
    f.dir.write("game.json",
                saved_game(SaveFormat::Json, example_record(), example_results(), example_time));
    f.dir.write(setting_leftover, "cut short");
    f.dir.write(save_leftover, "cut short");
}

// What start-up is to leave in the folder of each command.
struct Expected {
    Request request;
    bool leftovers_removed;
    bool settings_made;  // data/setting.json created from the built-in settings
    bool saves_made;     // data's default files and saves/: the game's folders
    bool history_made;
};

TEST(Startup, EachCommandPreparesTheFolderAsItsRowAsks) {
    // Only the game makes the game's folders; every command that writes removes what crashed
    // writes left, and only a reading command leaves the folder as it was. The game opens no
    // history before a game ends.
    const Expected expected[] = {
        {Request::Play, true, true, true, false},    {Request::Stats, false, false, false, false},
        {Request::Import, true, false, false, true}, {Request::Coach, true, true, false, true},
        {Request::Sprint, true, true, false, true},
    };
    ASSERT_EQ(std::size(expected), commands().size()) << "a new row: say here what it leaves";
    for (const Expected& e : expected) {
        const Command& c = command_for(e.request);
        SCOPED_TRACE(std::string(c.name));
        Folder f;
        plant_start(f);
        const CommandLine line = read_command_line(quick_args(c));
        ASSERT_EQ(line.request, e.request) << line.text;
        run_command(f.app, line, Environment{}, f.errors);
        EXPECT_EQ(!f.dir.exists(setting_leftover), e.leftovers_removed);
        EXPECT_EQ(!f.dir.exists(save_leftover), e.leftovers_removed);
        EXPECT_EQ(f.dir.exists("data/setting.json"), e.settings_made);
        EXPECT_EQ(f.dir.exists("data/preset_data.json"), e.saves_made);
        EXPECT_EQ(f.dir.exists("data/country.json"), e.saves_made);
        EXPECT_EQ(f.dir.exists(history_path), e.history_made);
    }
}

TEST(Startup, FolderOfItsOwnMadeOnlyByWritingCommands) {
    for (const Command& c : commands()) {
        SCOPED_TRACE(std::string(c.name));
        TempDir dir;
        DiskFiles files(dir.path());
        ScriptedConsole console, errors;
        FakeClock clock;
        FixedCalendar calendar;
        SeededRandom random;
        FakeHttps https;
        App app(Seams{console, clock, calendar, random, files, https});
        run_command(app, read_command_line(quick_args(c)), Environment{}, errors);
        EXPECT_EQ(dir.exists("data"), c.needs.folders != FolderUse::LeftAlone);
        EXPECT_EQ(dir.exists("saves"), c.needs.folders == FolderUse::Game);
    }
}

// A folder whose history holds a game, so that the report has something to colour.
void plant_history(Folder& f) {
    OpenedHistory o = History::open(f.files, HistoryAccess::Record);
    ASSERT_NE(o.history, nullptr) << o.problem;
    for (const HistorySession& s : fixture_sessions()) ASSERT_TRUE(o.history->add(s).ok());
}

TEST(Startup, NoColorLeavesNoEscapeSequenceInAnyCommandsOutput) {
    for (const Command& c : commands()) {
        for (const bool no_color : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (no_color ? " with NO_COLOR" : ""));
            Folder f;
            plant_start(f);
            plant_history(f);
            run_command(f.app, read_command_line(quick_args(c)),
                        Environment{.no_color = no_color, .output_is_terminal = true}, f.errors);
            const std::string out = f.console.take() + f.errors.take();
            if (no_color) {
                EXPECT_EQ(out.find('\x1b'), std::string::npos) << out;
            } else if (c.request != Request::Import) {  // plain lines, a file each
                EXPECT_NE(out.find('\x1b'), std::string::npos) << out;
            }
        }
    }
}

// A history whose header is a Numbrook history's but whose pages are not: only SQLite finds
// out, when it opens the file.
std::string history_with_bad_pages() {
    Folder made;
    plant_history(made);
    {
        OpenedHistory o = History::open(made.files, HistoryAccess::Record);
        EXPECT_TRUE(o.history->database().exec("PRAGMA wal_checkpoint(TRUNCATE)").ok());
    }
    std::string bytes = made.dir.read(history_path);
    for (std::size_t i = 100; i < bytes.size(); ++i) bytes[i] = '\x5a';
    return bytes;
}

// Three rounds of 4 + 4, Next Game: back in the game options menu.
const std::vector<std::string> game_of_three = {"s", "2", "4", "4", "q1 3", "s",
                                                "8", "8", "9", "n", "",     ""};

TEST(Startup, TheGameOpensTheHistoryWhenItsFirstResultsAreShown) {
    Folder f;
    f.dir.write(history_path, history_with_bad_pages());
    std::vector<std::string> input = game_of_three;
    input.insert(input.end(), game_of_three.begin() + 5, game_of_three.end());
    input.insert(input.end(), {"x", "x", "1"});
    f.console.feed(input);
    EXPECT_EQ(run(f.app, {.record_history = true}), 0);
    const std::string out = f.console.take();
    const std::string problem = std::string("[Error] ") + history_path + " is damaged or cut short";
    const std::size_t said = out.find(problem);
    ASSERT_NE(said, std::string::npos) << out;
    // Not at start: after the first game's questions, and once for both games.
    EXPECT_GT(said, out.find("4 + 4 = ?? "));
    EXPECT_EQ(out.find(problem, said + 1), std::string::npos) << out;
    EXPECT_NE(out.find("; games are not recorded in the history\n", said), std::string::npos);
}

TEST(Startup, WhatTheHeaderTellsIsToldAtOnce) {
    Folder f;
    plant_history(f);
    {
        OpenedHistory o = History::open(f.files, HistoryAccess::Record);
        ASSERT_TRUE(o.history->database().exec("PRAGMA user_version=99").ok());
        ASSERT_TRUE(o.history->database().exec("PRAGMA wal_checkpoint(TRUNCATE)").ok());
    }
    f.console.feed({"x", "1"});
    EXPECT_EQ(run(f.app, {.record_history = true}), 0);
    const std::string out = f.console.take();
    const std::string line = std::string("[Error] ") + history_path +
                             " comes from a newer Numbrook (history version 99); it is never "
                             "written; games are not recorded in the history\n";
    ASSERT_NE(out.find(line), std::string::npos) << out;
    EXPECT_LT(out.find(line), out.find("- Account | "));
    // The import refuses it at once too, the report reads it.
    EXPECT_EQ(f.command({"import", "game.json"}, 1),
              line.substr(0, line.find("; games")) + "; nothing was imported\n");
    EXPECT_NE(f.command({"stats", "--json"}).find("\"games\": 3"), std::string::npos);
}

}  // namespace
}  // namespace numbrook::testing
