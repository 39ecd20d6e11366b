// The whole run of a game that the history records (start-up, the game, its recording, the
// exit and the history's last copy of its log into the file), stopped by SIGKILL before each
// step that changes the disk: every game is then recorded whole or not at all, the next start
// reports nothing and records the next game whole.
#include <gtest/gtest.h>

#include <filesystem>

#include "numbrook/program/program.hpp"
#include "numbrook/records/history.hpp"
#include "process/crash_support.hpp"
#include "support/doubles.hpp"
#include "support/history_fixture.hpp"

namespace numbrook::testing {
namespace {

namespace fs = std::filesystem;

// A game of three rounds of 4 + 4 (range 4 to 4) answered 8, 8 and 9, Next Game, then back,
// exit and confirm.
const std::vector<std::string> recorded_game = {"s", "2", "4", "4", "q1 3", "s", "8", "8",
                                                "9", "n", "",  "",  "x",    "x", "1"};

// The program's start-up, a game and its exit on the real files of the folder, recording in
// the history; what it showed.
std::string play_recorded(DiskFiles& files) {
    ScriptedConsole console(recorded_game);
    FakeClock clock;
    FixedCalendar calendar;
    SeededRandom random;
    FakeHttps https;
    ScriptedKeys keys;
    App app(Seams{console, clock, calendar, random, files, https, keys});
    EXPECT_EQ(run(app, {.record_history = true}), 0);
    return console.take();
}

std::int64_t history_number(History& h, const std::string& sql) {
    const Result<std::int64_t> n = h.database().query_int(sql);
    EXPECT_TRUE(n) << sql << ": " << outcome(n);
    return n.value_or(-1);
}

// The history's games, checked for being whole: every game with all its rounds, the
// summaries agreeing with the games, and SQLite's own check of the file.
std::int64_t whole_games(History& h) {
    const std::int64_t games = history_number(h, "SELECT count(*) FROM sessions");
    EXPECT_EQ(history_number(h, "SELECT count(*) FROM rounds"),
              history_number(h, "SELECT coalesce(sum(questions), 0) FROM sessions"));
    EXPECT_EQ(history_number(h, "SELECT coalesce(sum(games), 0) FROM days"), games);
    EXPECT_EQ(history_number(h, "SELECT coalesce(sum(questions), 0) FROM round_times"),
              history_number(h, "SELECT count(*) FROM rounds"));
    EXPECT_EQ(history_number(h, "SELECT coalesce(sum(misses), 0) FROM misses"),
              history_number(h, "SELECT count(*) FROM rounds WHERE right = 0"));
    EXPECT_EQ(history_number(h, "SELECT coalesce(sum(games), 0) FROM bests"), games);
    Result<sql::Statement> check = h.database().prepare("PRAGMA integrity_check");
    EXPECT_TRUE(check) << outcome(check);
    if (check) {
        EXPECT_EQ(check->step().value_or(false), true);
        EXPECT_EQ(check->text(0), "ok");
    }
    return games;
}

// The games of the folder's history, checked whole; -1 when there is no history yet.
std::int64_t games_in(const std::string& folder) {
    if (!fs::exists(folder + "/" + history_path)) return -1;
    DiskFiles files(folder);
    OpenedHistory opening = History::open(files, HistoryAccess::Read);
    EXPECT_EQ(opening.problem, "");
    if (opening.history == nullptr) return opening.missing ? 0 : -2;
    return whole_games(*opening.history);
}

TEST(HistoryCrash, AGameStoppedAtAnyStepOfItsRunIsRecordedWholeOrNotAtAll) {
    // A first game in a fresh folder, and a game beside a history of two games.
    for (const bool fresh : {true, false}) {
        SCOPED_TRACE(fresh ? "fresh folder" : "history of two games");
        TempDir dir;
        std::int64_t before = 0;
        int kept = 0, lost = 0;  // killed runs whose game was recorded, or not
        CrashSweep sweep;
        sweep.prepare = [&] {
            for (const auto& e : fs::directory_iterator(dir.path())) fs::remove_all(e.path());
            dir.write("data/user_data.txt", test_profile);
            if (fresh) return;
            DiskFiles files(dir.path());
            OpenedHistory opening = History::open(files, HistoryAccess::Record);
            ASSERT_NE(opening.history, nullptr) << opening.problem;
            for (std::size_t i = 0; i < 2; ++i)
                ASSERT_EQ(outcome(opening.history->add(fixture_sessions()[i])), "ok");
            ASSERT_EQ(outcome(opening.history->close()), "ok");
            before = 2;
        };
        sweep.body = [](DiskFiles& files) { play_recorded(files); };
        sweep.check = [&](int stop, bool finished) {
            // Every other time the history is read first (numbrook stats), else the next start
            // finds it as the run left it.
            if (stop % 2 == 0) {
                const std::int64_t now = std::max<std::int64_t>(games_in(dir.path()), 0);
                EXPECT_TRUE(now == before || now == before + 1) << now;
            }
            // The next start reports nothing and records its game.
            DiskFiles files(dir.path());
            const std::string shown = play_recorded(files);
            EXPECT_EQ(shown.find("[Error]"), std::string::npos) << shown;
            const std::int64_t after = games_in(dir.path());
            EXPECT_TRUE(after == before + 1 || after == before + 2) << after;
            if (finished) {
                EXPECT_EQ(after, before + 2);
            } else {
                ++(after == before + 2 ? kept : lost);
            }
        };
        const CrashSweepResult swept = sweep_crashes(dir.path(), sweep, 400);
        ASSERT_TRUE(swept.finished);
        // Every step of SQLite's files was tried, the exit's too: the last steps of a run are
        // the copy of the log into the file and the log's removal.
        std::string steps;
        for (const std::string& s : swept.steps) steps += s + "\n";
        EXPECT_NE(steps.find("sync " + std::string(history_path) + "-wal"), std::string::npos)
            << steps;
        EXPECT_NE(steps.find("write " + std::string(history_path) + "\n"), std::string::npos)
            << steps;
        EXPECT_EQ(swept.steps.back(), "delete " + std::string(history_path) + "-wal") << steps;
        EXPECT_EQ(swept.runs, static_cast<int>(swept.steps.size()) + 1);
        std::cout << (fresh ? "fresh folder" : "history of two games")
                  << ": stopped before each of " << swept.steps.size()
                  << " steps: the game recorded whole " << kept << " times, not at all " << lost
                  << " times\n";
    }
}

}  // namespace
}  // namespace numbrook::testing
