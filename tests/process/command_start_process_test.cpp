// Every command of the table, started as the built program: NO_COLOR leaves no escape
// sequence in any command's output, at a terminal and through a pipe; and the installed
// launcher runs every command in the player's folder.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>

#include "numbrook/platform/disk_files.hpp"
#include "numbrook/program/commands.hpp"
#include "numbrook/records/history.hpp"
#include "numbrook/records/saved_game.hpp"
#include "process/process_support.hpp"
#include "process/pty_support.hpp"
#include "support/doubles.hpp"
#include "support/example_game.hpp"
#include "support/history_fixture.hpp"

namespace numbrook::testing {
namespace {

// How a command is run here: its arguments, and what it shows before it waits for input at a
// terminal ("" for a command that ends by itself).
struct Invocation {
    std::vector<std::string> args;
    std::string waits_after;
};

Invocation invocation_of(const Command& c) {
    switch (c.request) {
        case Request::Play:
            return {{}, "- Exit"};
        case Request::Stats:
            return {{"stats"}, ""};
        case Request::Import:
            return {{"import", "game.json"}, ""};
        case Request::Coach:
            return {{"coach", "--questions", "1"}, " = ?? "};
        case Request::Sprint:
            return {{"sprint", "--seconds", "10"}, " = "};
        case Request::Help:
        case Request::Version:
        case Request::Misuse:
            break;
    }
    ADD_FAILURE() << "no way to run the row of '" << c.name << "': give it one here";
    return {};
}

// A player's folder: a profile, a saved game to import and a history with games in it.
void plant_folder(const TempDir& dir) {
    dir.write("data/user_data.txt", test_profile);
    dir.write("game.json",
              saved_game(SaveFormat::Json, example_record(), example_results(), example_time));
    DiskFiles files(dir.path());
    OpenedHistory o = History::open(files, HistoryAccess::Record);
    ASSERT_NE(o.history, nullptr) << o.problem;
    for (const HistorySession& s : fixture_sessions()) ASSERT_TRUE(o.history->add(s).ok());
}

// An environment variable set for the programs started while it lives (none set before).
class EnvSet {
  public:
    EnvSet(const char* name, const char* value) : name_(name) { setenv(name, value, 1); }
    ~EnvSet() { unsetenv(name_); }
    EnvSet(const EnvSet&) = delete;
    EnvSet& operator=(const EnvSet&) = delete;

  private:
    const char* name_;
};

// The whole output of the command run at a terminal, ended by end of input where it waits.
std::string at_terminal(const Command& c) {
    TempDir dir;
    plant_folder(dir);
    const Invocation run = invocation_of(c);
    PtyProgram p(dir.path(), PtyProgram::Start::Session, run.args);
    if (!run.waits_after.empty()) {
        EXPECT_TRUE(p.wait_for(run.waits_after)) << p.output();
        p.send("\x04");
    }
    const int status = p.finish();
    EXPECT_TRUE(WIFEXITED(status)) << status << "\n" << p.output();
    return p.output();
}

// Its standard output and standard error through pipes, with no input.
std::string through_pipe(const Command& c) {
    TempDir dir;
    plant_folder(dir);
    const ProcessResult r = run_program(dir.path(), invocation_of(c).args, "");
    EXPECT_NE(r.status, -1);
    return r.output + r.error;
}

TEST(CommandStartProcess, NoColorGivesNoEscapeSequenceFromAnyCommand) {
    for (const Command& c : commands()) {
        SCOPED_TRACE(c.name.empty() ? "the game" : std::string(c.name));
        {
            const EnvSet no_color("NO_COLOR", "1");
            const std::string terminal = at_terminal(c), pipe = through_pipe(c);
            EXPECT_EQ(terminal.find('\x1b'), std::string::npos) << terminal;
            EXPECT_EQ(pipe.find('\x1b'), std::string::npos) << pipe;
        }
        // Without it, what shows colours shows them at a terminal: the check above sees them.
        if (c.request != Request::Import) {
            const std::string terminal = at_terminal(c);
            EXPECT_NE(terminal.find('\x1b'), std::string::npos) << terminal;
        }
    }
}

TEST(CommandStartProcess, TheGameNeedsNoSqliteUntilItRecordsAndTheHistoryIsOneLineWithout) {
    TempDir dir;
    plant_folder(dir);
    // The SQLite the program loads has none of SQLite's functions.
    const EnvSet library_path("LD_LIBRARY_PATH", NUMBROOK_NO_SQLITE_DIR);
    const ProcessResult game = run_program(dir.path(), "x\n1\n");
    EXPECT_EQ(game.status, 0);
    EXPECT_NE(game.output.find("Bye!"), std::string::npos) << game.output;
    EXPECT_EQ(game.output.find("[Error]"), std::string::npos) << game.output;
    const ProcessResult stats = run_program(dir.path(), {"stats"}, "");
    EXPECT_EQ(stats.status, 1);
    EXPECT_EQ(stats.output, "");
    EXPECT_EQ(stats.error, std::string("[Error] ") + history_path +
                               " could not be opened (the SQLite library (libsqlite3.so.0) could "
                               "not be loaded)\n");
}

// The launcher of the build folder: the same file as the installed numbrook command.
std::string launcher() {
    return (std::filesystem::path(NUMBROOK_BINARY).parent_path() / "play" / "numbrook").string();
}

// Runs the launcher with args from the folder `from`, NUMBROOK_HOME set to home; its exit
// status.
int launch(const std::string& from, const std::string& home, const std::vector<std::string>& args) {
    std::string cmd = "cd '" + from + "' && NUMBROOK_HOME='" + home + "' '" + launcher() + "'";
    for (const std::string& a : args) cmd += " '" + a + "'";
    cmd += " </dev/null >/dev/null 2>&1";
    const int rc = std::system(cmd.c_str());
    return rc != -1 && WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
}

TEST(CommandStartProcess, TheLauncherRunsEveryCommandInThePlayersFolder) {
    for (const Command& c : commands()) {
        SCOPED_TRACE(c.name.empty() ? "the game" : std::string(c.name));
        TempDir dir;
        dir.write("here/game.json",
                  saved_game(SaveFormat::Json, example_record(), example_results(), example_time));
        const std::string home = dir.path() + "/home";
        EXPECT_NE(launch(dir.path() + "/here", home, invocation_of(c).args), -1);
        EXPECT_TRUE(std::filesystem::is_directory(home));
        // Only the game and commands that write make data/ there; stats reads only.
        EXPECT_EQ(dir.exists("home/data"), c.needs.folders != FolderUse::LeftAlone);
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path() + "/here"), {}), 1);
    }
    // Options go to the program as they are: no folder.
    for (const std::vector<std::string>& args :
         std::vector<std::vector<std::string>>{{"--help"}, {"--version"}, {"--bad"}}) {
        TempDir dir;
        const int status = launch(dir.path(), dir.path() + "/home", args);
        EXPECT_EQ(status, args[0] == "--bad" ? 2 : 0) << args[0];
        EXPECT_FALSE(dir.exists("home")) << args[0];
    }
}

}  // namespace
}  // namespace numbrook::testing
