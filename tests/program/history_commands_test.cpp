// The history's commands on real files in a temporary folder: games played and then
// reported, saved games imported once, and a history that cannot be read.
#include "numbrook/program/history_commands.hpp"

#include <gtest/gtest.h>

#include "numbrook/program/program.hpp"
#include "numbrook/records/history.hpp"
#include "numbrook/records/saved_game.hpp"
#include "support/doubles.hpp"
#include "support/example_game.hpp"
#include "support/program_folder.hpp"

namespace numbrook::testing {
namespace {

// A game of three rounds of 4 + 4 (range 4 to 4), answered 8, 8 and 9, then Next Game; back
// in the game options menu.
const std::vector<std::string> one_game = {"s", "2", "4", "4", "q1 3", "s",
                                           "8", "8", "9", "n", "",     ""};

TEST(HistoryCommands, TwoGamesPlayedShowInTheReportAndItsJson) {
    Folder f;
    std::vector<std::string> input = one_game;
    input.insert(input.end(), one_game.begin() + 5, one_game.end());  // the same game again
    input.insert(input.end(), {"x", "x", "1"});
    f.console.feed(input);
    EXPECT_EQ(run(f.app, {.record_history = true}), 0);
    EXPECT_EQ(f.console.take().find("[Error]"), std::string::npos);
    const std::string report = f.command({"stats"});
    for (const char* part : {"Games played     : 2\n", "Questions played : 6 (4 right, 66.7%)\n",
                             "  3 rounds, 4 - 4, +, normal: 2 games\n", "      2x  4 + 4 = 8\n"})
        EXPECT_NE(report.find(part), std::string::npos) << part << "\n" << report;
    EXPECT_EQ(report.find('\x1b'), std::string::npos);
    const std::string json = f.command({"stats", "--json"});
    EXPECT_NE(json.find("\"games\": 2, \"questions\": 6, \"right\": 4"), std::string::npos) << json;
    EXPECT_NE(json.find("\"most_missed\": [{\"question\": \"4 + 4 = ?? \", \"expected\": \"8\", "
                        "\"misses\": 2}]"),
              std::string::npos)
        << json;
    // The calendar's last day is the calendar's today, with both games.
    EXPECT_NE(json.find("{\"date\": \"2024-12-14\", \"games\": 2, \"questions\": 6}]"),
              std::string::npos);
    EXPECT_NE(f.command({"stats"}, 0, true).find('\x1b'), std::string::npos);
    EXPECT_EQ(f.errors.take(), "");
}

TEST(HistoryCommands, NoHistoryPlaysWithoutAFile) {
    Folder f;
    std::vector<std::string> input = one_game;
    input.insert(input.end(), {"x", "x", "1"});
    f.console.feed(input);
    // The default run options record nothing, so unlike the test above no history file may appear.
    EXPECT_EQ(run(f.app), 0);
    EXPECT_FALSE(f.dir.exists("data/history.sqlite3"));
    // A missing history is no error for the report: it succeeds and counts zero games.
    EXPECT_NE(f.command({"stats"}).find("Games played     : 0\n"), std::string::npos);
}

TEST(HistoryCommands, SavedGamesAreImportedOnceAndOthersNamed) {
    Folder f;
    const GameRecord r = example_record();
    const GameResults res = example_results();
    f.dir.write("a.json", saved_game(SaveFormat::Json, r, res, example_time));
    f.dir.write("b.txt", saved_game(SaveFormat::Txt, r, res, example_time));
    f.dir.write("c.txt", "not a game");
    // The text form holds the same game as the JSON: there already once the JSON is in.
    EXPECT_EQ(f.command({"import", "a.json", "b.txt", "c.txt", "a.json", "none.json"}, 1),
              "Imported a.json: 3 questions\n"
              "Skipped b.txt: the same game is in the history already\n"
              "[Error] c.txt is not a saved game (not the lines of a saved game)\n"
              "Skipped a.json: imported before\n"
              "[Error] Could not read none.json (No such file or directory)\n");
    EXPECT_EQ(f.command({"import", "b.txt"}),
              "Skipped b.txt: the same game is in the history already\n");
    const std::string json = f.command({"stats", "--json"});
    EXPECT_NE(json.find("\"games\": 1, \"questions\": 3, \"right\": 2"), std::string::npos) << json;
    // The expected answers were worked out: 9 - 6 was answered 2 where 3 was expected.
    EXPECT_NE(json.find("{\"question\": \"9 - 6 = ?? \", \"expected\": \"3\", \"misses\": 1}"),
              std::string::npos)
        << json;
    EXPECT_NE(json.find("\"rounds\": \"3\", \"range_from\": \"1\", \"range_to\": \"10\", "
                        "\"operations\": \"+-x\", \"mode\": \"normal\", \"games\": 1"),
              std::string::npos)
        << json;
}

// A game recorded when its results were shown, then saved in either form: its file imports
// as a game already there. Another game of the same questions at other times is no copy.
TEST(HistoryCommands, ARecordedGamesSavedFileIsThereAlready) {
    Folder f;
    std::vector<std::string> input = one_game;
    input.insert(input.end(), {"x", "x", "1"});
    f.console.feed(input);
    EXPECT_EQ(run(f.app, {.record_history = true}), 0);
    f.console.take();
    const GameRecord played = f.app.record;
    const GameResults res = compute_results(played, Whole(5));
    for (const SaveFormat form : {SaveFormat::Json, SaveFormat::Txt}) {
        SCOPED_TRACE(format_extension(form));
        const std::string name = std::string("saved.") + format_extension(form);
        f.dir.write(name, saved_game(form, played, res, f.calendar.now()));
        EXPECT_EQ(f.command({"import", name}),
                  "Skipped " + name + ": the same game is in the history already\n");
    }
    GameRecord other = played;
    other.rounds[0].end += 1.0;
    f.dir.write("other.json", saved_game(SaveFormat::Json, other, compute_results(other, Whole(5)),
                                         f.calendar.now()));
    EXPECT_EQ(f.command({"import", "other.json"}), "Imported other.json: 3 questions\n");
}

// A saved game whose time or accuracy is no finite number is named as no saved game, and
// nothing of it reaches the history (whose JSON stays RFC 8259 JSON).
TEST(HistoryCommands, SavedGamesWithTimesThatAreNoNumberAreNamed) {
    Folder f;
    std::string inf_time = example_json, nan_accuracy = example_json;
    inf_time.replace(inf_time.find("\"4.75\""), 6, "\"inf\"");
    nan_accuracy.replace(nan_accuracy.find("\"75.0\""), 6, "\"nan\"");
    f.dir.write("inf.json", inf_time);
    f.dir.write("nan.json", nan_accuracy);
    EXPECT_EQ(f.command({"import", "inf.json", "nan.json"}, 1),
              "[Error] inf.json is not a saved game (its time or accuracy is no finite number)\n"
              "[Error] nan.json is not a saved game (its time or accuracy is no finite number)\n");
    EXPECT_NE(f.command({"stats", "--json"}).find("\"games\": 0,"), std::string::npos);
}

// An imported game of Bracket-mode questions shows in the report as a Bracket setup.
TEST(HistoryCommands, ABracketGameImportedIsReportedInBracketMode) {
    Folder f;
    GameRecord r = example_record();
    r.rounds = {{"(1 + 2) x 3 = ?? ", "9", "9", true, 100.0, 101.0}};
    f.dir.write("b.json", saved_game(SaveFormat::Json, r, example_results(), example_time));
    EXPECT_EQ(f.command({"import", "b.json"}), "Imported b.json: 1 question\n");
    const std::string json = f.command({"stats", "--json"});
    EXPECT_NE(json.find("\"operations\": \"+-x\", \"mode\": \"bracket\", \"games\": 1"),
              std::string::npos)
        << json;
}

// Once the output is gone, the files left are not imported; a full disk as well.
TEST(HistoryCommands, AnImportEndsWhenItsOutputIsGone) {
    for (const bool closed : {true, false}) {
        Folder f;
        const GameRecord r = example_record();
        for (const char* name : {"a.txt", "b.txt", "c.txt"}) {
            GameRecord g = r;
            g.rounds[0].typed = name;  // three different files
            f.dir.write(name, saved_game(SaveFormat::Txt, g, example_results(), example_time));
        }
        f.console.output_room = 10;
        f.console.output_closed = closed;
        EXPECT_EQ(f.command({"import", "a.txt", "b.txt", "c.txt"}, 1), "Imported a");
        ASSERT_TRUE(f.console.output_fault());
        EXPECT_EQ(f.console.output_fault()->closed, closed);
        const std::unique_ptr<History> h = History::open(f.files, HistoryAccess::Read).history;
        ASSERT_NE(h, nullptr);
        EXPECT_EQ(h->database().query_int("SELECT count(*) FROM sessions").value_or(-1), 1);
    }
}

TEST(HistoryCommands, AHistoryThatCannotBeReadIsOneErrorLine) {
    Folder f;
    // A file of 4096 bytes that has no database header, so opening it as a history must fail.
    f.dir.write("data/history.sqlite3", std::string(4096, 'x'));
    // The report sends its error to the error stream and leaves its output empty, so a reader of
    // the output never gets the message as data. Import, below, puts the error among its result
    // lines.
    EXPECT_EQ(f.command({"stats"}, 1), "");
    EXPECT_EQ(f.errors.take(), "[Error] data/history.sqlite3 is not a database\n");
    EXPECT_EQ(f.command({"import", "x.json"}, 1),
              "[Error] data/history.sqlite3 is not a database; nothing was imported\n");
    f.console.feed({"x", "1"});
    // An unreadable history does not keep the game from running: it starts, warns and ends with
    // status 0.
    EXPECT_EQ(run(f.app, {.record_history = true}), 0);
    const std::string out = f.console.take();
    const std::string line =
        "[Error] data/history.sqlite3 is not a database; games are not recorded in the "
        "history\n";
    EXPECT_NE(out.find(line), std::string::npos) << out;
    // The first and last match being at the same place proves the warning is shown exactly once.
    EXPECT_EQ(out.find(line), out.rfind(line));
    // None of the three uses may replace or repair the file; its bytes must be as written.
    EXPECT_EQ(f.dir.read("data/history.sqlite3"), std::string(4096, 'x'));
}

}  // namespace
}  // namespace numbrook::testing
