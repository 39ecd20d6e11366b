// The built program's history: games played through a pipe show up in `numbrook stats` and
// in its JSON document; games, imports and coach sessions started at once in a fresh folder
// are all recorded; a game waits for another Numbrook that holds the history, says so, and
// Ctrl-C ends the wait.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <cstdlib>

#include "numbrook/platform/disk_files.hpp"
#include "numbrook/program/command_history.hpp"
#include "numbrook/records/default_data.hpp"
#include "numbrook/records/history.hpp"
#include "numbrook/records/saved_game.hpp"
#include "numbrook/text/json.hpp"
#include "process/process_support.hpp"
#include "support/doubles.hpp"
#include "support/example_game.hpp"

namespace numbrook::testing {
namespace {

TEST(HistoryProcess, TwoGamesPlayedInAFreshFolderShowInStatsAndItsJson) {
    TempDir dir;
    dir.write("data/user_data.txt", test_profile);
    std::string settings(default_setting_json());
    settings.replace(settings.find("1.5"), 3, "0");  // no pause after the last round
    dir.write("data/setting.json", settings);
    // Three rounds of 4 + 4 answered 8, 8, 9; Next Game and its two pauses; the same game
    // again answered 9, 8, 8; back, exit and confirm.
    const ProcessResult game = run_program(
        dir.path(), "s\n2\n4\n4\nq1 3\ns\n8\n8\n9\nn\n\n\ns\n9\n8\n8\nn\n\n\nx\nx\n1\n");
    ASSERT_EQ(game.status, 0) << game.output;
    EXPECT_EQ(game.output.find("[Error]"), std::string::npos) << game.output;
    ASSERT_TRUE(dir.exists("data/history.sqlite3"));

    const ProcessResult report = run_program(dir.path(), {"stats"}, "");
    EXPECT_EQ(report.status, 0);
    EXPECT_EQ(report.error, "");
    for (const char* part : {"Games played     : 2\n", "Questions played : 6 (4 right, 66.7%)\n",
                             "  3 rounds, 4 - 4, +, normal: 2 games\n", "      2x  4 + 4 = 8\n"})
        EXPECT_NE(report.output.find(part), std::string::npos) << part << "\n" << report.output;
    EXPECT_EQ(report.output.find('\x1b'), std::string::npos);  // a pipe is no terminal

    const ProcessResult json = run_program(dir.path(), {"stats", "--json"}, "");
    EXPECT_EQ(json.status, 0);
    EXPECT_EQ(json.error, "");
    const Result<JsonValue> doc = parse_json(json.output);
    ASSERT_TRUE(doc) << doc.reason() << "\n" << json.output;
    const auto whole = [&doc](const char* key) {
        const JsonValue* v = doc->find(key);
        return v != nullptr && v->kind == JsonValue::Kind::Whole ? whole_text(v->whole) : "-";
    };
    EXPECT_EQ(whole("games"), "2");
    EXPECT_EQ(whole("questions"), "6");
    EXPECT_EQ(whole("right"), "4");
    // Neither game counts for the trend: one answer in three wrong.
    const JsonValue* trend = doc->find("trend");
    ASSERT_NE(trend, nullptr);
    EXPECT_EQ(trend->array.size(), 0u);
    EXPECT_NE(
        json.output.find("\"sessions_by_kind\": {\"classic\": 2, \"coach\": 0, \"sprint\": 0}"),
        std::string::npos)
        << json.output;
    EXPECT_NE(json.output.find("\"most_missed\": [{\"question\": \"4 + 4 = ?? \", \"expected\": "
                               "\"8\", \"misses\": 2}]"),
              std::string::npos)
        << json.output;
}

// A folder with a profile and settings without the pause after a game's last round.
void plant_player(const TempDir& dir) {
    dir.write("data/user_data.txt", test_profile);
    std::string settings(default_setting_json());
    settings.replace(settings.find("1.5"), 3, "0");
    dir.write("data/setting.json", settings);
}

// Three rounds of 4 + 4 answered 8, 8, 9; Next Game and its two pauses; back, exit, confirm.
constexpr const char* three_rounds = "s\n2\n4\n4\nq1 3\ns\n8\n8\n9\nn\n\n\nx\nx\n1\n";

std::int64_t sessions_in(const std::string& folder, const std::string& where = "1") {
    DiskFiles files(folder);
    OpenedHistory o = History::open(files, HistoryAccess::Read);
    if (o.history == nullptr) return -1;
    return o.history->database()
        .query_int("SELECT count(*) FROM sessions WHERE " + where)
        .value_or(-1);
}

std::string shell_quoted(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// Four games, two imports and two coach sessions started together in a fresh folder, three
// times over: every one of them is recorded, and none says a word about the history.
TEST(HistoryProcess, GamesImportsAndCoachSessionsStartedAtOnceAreAllRecorded) {
    const std::string program = shell_quoted(NUMBROOK_BINARY);
    for (int trial = 0; trial < 3; ++trial) {
        SCOPED_TRACE("trial " + std::to_string(trial));
        TempDir dir;
        plant_player(dir);
        dir.write("game.in", three_rounds);
        dir.write("coach.in", "4\n");
        const GameRecord r = example_record();
        const GameResults res = example_results();
        dir.write("a.json", saved_game(SaveFormat::Json, r, res, example_time));
        // Another game (one answer differs): a game saved in both forms is imported once.
        GameRecord other = r;
        other.rounds[2].typed = "4";
        dir.write("b.txt", saved_game(SaveFormat::Txt, other, res, example_time));
        const std::vector<std::string> runs = {
            " < game.in", " < game.in", " < game.in", " < game.in", " import a.json < /dev/null",
            " import b.txt < /dev/null",
            // Facts of their own (the coach asks a fact once a day): 2 + 2 and 2 x 2.
            " coach --questions 1 --ops + --range 2 2 < coach.in",
            " coach --questions 1 --ops x --range 2 2 < coach.in"};
        std::string line = "cd " + shell_quoted(dir.path()) + " && (";
        for (std::size_t i = 0; i < runs.size(); ++i)
            line += program + runs[i] + " > out" + std::to_string(i) + " 2>&1 & ";
        line += "wait)";
        ASSERT_EQ(std::system(line.c_str()), 0);
        for (std::size_t i = 0; i < runs.size(); ++i) {
            const std::string out = dir.read("out" + std::to_string(i));
            for (std::size_t at = out.find("[Error]"); at != std::string::npos;
                 at = out.find("[Error]", at + 1)) {
                const std::string error = out.substr(at, out.find('\n', at) - at);
                EXPECT_EQ(error.find("history"), std::string::npos) << runs[i] << ": " << error;
            }
        }
        EXPECT_EQ(sessions_in(dir.path(), "kind = 'classic' AND source IS NULL"), 4);
        EXPECT_EQ(sessions_in(dir.path(), "source IS NOT NULL"), 2);
        EXPECT_EQ(sessions_in(dir.path(), "kind = 'coach'"), 2);
    }
}

// A history held by another program that is writing it (a long import, say).
struct HeldHistory {
    TempDir dir;
    sql::Database holder;
    HeldHistory() {
        plant_player(dir);
        {
            DiskFiles files(dir.path());
            OpenedHistory o = History::open(files, HistoryAccess::Record);
            EXPECT_NE(o.history, nullptr) << o.problem;
            if (o.history) {
                EXPECT_EQ(outcome(o.history->close()), "ok");
            }
        }
        EXPECT_EQ(outcome(holder.open(dir.path() + "/" + history_path, sql::OpenMode::ReadWrite)),
                  "ok");
        EXPECT_EQ(outcome(holder.exec("BEGIN IMMEDIATE")), "ok");
    }
};

TEST(HistoryProcess, AGameWaitsForAnotherNumbrookThatHoldsTheHistoryAndSaysSo) {
    HeldHistory held;
    PipeProgram p(held.dir.path());
    p.send(three_rounds);
    ASSERT_TRUE(p.wait_for(history_wait_line)) << p.output();
    ASSERT_EQ(outcome(held.holder.exec("COMMIT")), "ok");
    const int status = p.finish();
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
    const std::string& out = p.output();
    EXPECT_EQ(out.find(history_wait_line), out.rfind(history_wait_line));  // said once
    EXPECT_EQ(out.find("[Error]"), std::string::npos) << out;
    EXPECT_EQ(sessions_in(held.dir.path()), 1);
}

TEST(HistoryProcess, CtrlCEndsTheWaitForAnotherNumbrook) {
    HeldHistory held;
    PipeProgram p(held.dir.path());
    p.send(three_rounds);
    ASSERT_TRUE(p.wait_for(history_wait_line)) << p.output();
    p.signal(SIGINT);
    const int status = p.finish();
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(p.output().find("[Error]"), std::string::npos) << p.output();
    ASSERT_EQ(outcome(held.holder.exec("COMMIT")), "ok");
    EXPECT_EQ(sessions_in(held.dir.path()), 0);
}

}  // namespace
}  // namespace numbrook::testing
