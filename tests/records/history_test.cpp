// The history against a real SQLite file in a temporary folder: what a game records, the
// report's figures on a small history worked out by hand, and the files it must never
// write.
#include "numbrook/records/history.hpp"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <thread>

#include "numbrook/platform/disk_files.hpp"
#include "numbrook/records/coach_facts.hpp"
#include "numbrook/records/coach_record.hpp"
#include "numbrook/records/history_csv.hpp"
#include "numbrook/records/history_report.hpp"
#include "support/doubles.hpp"
#include "support/example_game.hpp"
#include "support/file_size_limit.hpp"
#include "support/history_fixture.hpp"
#include "support/history_versions.hpp"

namespace numbrook::testing {
namespace {

namespace fs = std::filesystem;

// The history opened; the opening's line and flags in *opening when given.
std::unique_ptr<History> open_history(DiskFiles& files, HistoryAccess access,
                                      OpenedHistory* opening = nullptr) {
    OpenedHistory o = History::open(files, access);
    std::unique_ptr<History> h = std::move(o.history);
    if (opening != nullptr) *opening = std::move(o);
    return h;
}

std::int64_t count(History& h, const std::string& sql) {
    const Result<std::int64_t> n = h.database().query_int(sql);
    EXPECT_TRUE(n) << sql << ": " << outcome(n);
    return n.value_or(-1);
}

// A history of the fixture's games in dir.
std::unique_ptr<History> fixture_history(DiskFiles& files) {
    std::unique_ptr<History> h = open_history(files, HistoryAccess::Record);
    EXPECT_NE(h, nullptr);
    for (const HistorySession& s : fixture_sessions()) EXPECT_EQ(outcome(h->add(s)), "ok");
    return h;
}

TEST(History, AGameIsRecordedWithItsSetupTotalsAndRounds) {
    TempDir dir;
    dir.write("data/.keep", "");
    DiskFiles files(dir.path());
    OpenedHistory opening;
    std::unique_ptr<History> h = open_history(files, HistoryAccess::Record, &opening);
    ASSERT_NE(h, nullptr) << opening.problem;
    EXPECT_EQ(opening.problem, "");
    EXPECT_EQ(outcome(h->record_game(example_record(), example_results(), example_time)), "ok");

    Result<sql::Statement> prepared = h->database().prepare(
        "SELECT s.kind, s.played_at, s.utc_offset, s.local_day, s.questions, "
        "s.right, s.accuracy, s.score, s.total_time, s.median_time, s.rank, "
        "t.rounds, t.range_lo, t.range_hi, t.operations, t.mode "
        "FROM sessions s JOIN setups t ON t.id = s.setup_id");
    ASSERT_TRUE(prepared) << outcome(prepared);
    sql::Statement st = std::move(*prepared);
    ASSERT_EQ(st.step().value_or(false), true);
    EXPECT_EQ(st.text(0), "classic");
    // 14:05:09 on 7 March 2025 at +0700 is 07:05:09 UTC.
    EXPECT_EQ(st.int64(1), day_number(2025, 3, 7) * 86400 + 7 * 3600 + 5 * 60 + 9);
    EXPECT_EQ(st.int64(2), 420);
    EXPECT_EQ(st.int64(3), day_number(2025, 3, 7));
    EXPECT_EQ(st.int64(4), 3);
    EXPECT_EQ(st.int64(5), 2);
    EXPECT_EQ(st.real(6), 75.0);
    EXPECT_EQ(st.text(7), "3");
    EXPECT_DOUBLE_EQ(st.real(8), 4.75);
    EXPECT_DOUBLE_EQ(st.real(9), 1.52);
    EXPECT_EQ(st.text(10), "A");
    EXPECT_EQ(st.text(11), "3");
    EXPECT_EQ(st.text(12), "1");
    EXPECT_EQ(st.text(13), "10");
    EXPECT_EQ(st.text(14), "+-x");
    EXPECT_EQ(st.text(15), "normal");
    EXPECT_EQ(st.step().value_or(true), false);

    prepared = h->database().prepare(
        "SELECT number, question, operation, operand1, operand2, digits, "
        "typed, expected, right, seconds FROM rounds ORDER BY number");
    ASSERT_TRUE(prepared) << outcome(prepared);
    st = std::move(*prepared);
    struct Row {
        const char *question, *op, *n1, *n2, *typed, *expected;
        bool right;
        double seconds;
    };
    const Row rows[] = {{"3 + 4 = ?? ", "+", "3", "4", "7", "7", true, 1.52},
                        {"5 x 2 = ?? ", "x", "5", "2", "10", "10", true, 2.30},
                        {"9 - 6 = ?? ", "-", "9", "6", "2", "3", false, 0.87}};
    for (const Row& r : rows) {
        ASSERT_EQ(st.step().value_or(false), true);
        EXPECT_EQ(st.text(1), r.question);
        EXPECT_EQ(st.text(2), r.op);
        EXPECT_EQ(st.text(3), r.n1);
        EXPECT_EQ(st.text(4), r.n2);
        EXPECT_EQ(st.int64(5), 1);
        EXPECT_EQ(st.text(6), r.typed);
        EXPECT_EQ(st.text(7), r.expected);
        EXPECT_EQ(st.int64(8) != 0, r.right);
        EXPECT_NEAR(st.real(9), r.seconds, 1e-9);
    }
    EXPECT_EQ(count(*h, "PRAGMA user_version"), history_version);
}

// A game counts on the day it was played where the player was: just after midnight east of
// UTC it is already the next day there, just before midnight west of it still the day before.
TEST(History, AGameCountsOnTheLocalDayItWasPlayed) {
    struct Case {
        const char* what;
        int hour, minute;     // UTC, on 7 March 2025
        std::int64_t offset;  // minutes east of UTC
        int day;              // of March, where the player was
    };
    const Case cases[] = {
        {"00:30 on the 8th at +0700", 17, 30, 7 * 60, 8},
        {"00:05 on the 8th at +0530", 18, 35, 5 * 60 + 30, 8},
        {"23:50 on the 6th at -0800", 7, 50, -8 * 60, 6},
        {"23:59 on the 7th at UTC", 23, 59, 0, 7},
        {"12:00 on the 7th at +1400", 22, 0, 14 * 60, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        dir.write("data/.keep", "");
        DiskFiles files(dir.path());
        std::unique_ptr<History> h = open_history(files, HistoryAccess::Record);
        ASSERT_NE(h, nullptr);
        HistorySession s = fixture_sessions()[0];
        s.played_at = day_number(2025, 3, 7) * 86400 + c.hour * 3600 + c.minute * 60;
        s.utc_offset = c.offset;
        ASSERT_EQ(outcome(h->add(s)), "ok");
        const std::int64_t day = day_number(2025, 3, c.day);
        EXPECT_EQ(count(*h, "SELECT local_day FROM sessions"), day);
        EXPECT_EQ(count(*h, "SELECT day FROM days"), day);
        const Result<ProgressReport> rep = progress_report(h.get(), day, day);
        ASSERT_TRUE(rep) << outcome(rep);
        EXPECT_EQ(rep->games, 1);
        EXPECT_EQ(rep->calendar.back().questions, 3);
    }
}

// A fact asked twice in one session: the later answer counts too, whether it came a moment
// after the first or in the same second (a session's answers are timed from its end).
TEST(History, TheLaterOfTwoAnswersOfAFactInOneSessionCounts) {
    const auto facts_after = [](const std::vector<HistoryRound>& rounds) {
        TempDir dir;
        dir.write("data/.keep", "");
        DiskFiles files(dir.path());
        std::unique_ptr<History> h = open_history(files, HistoryAccess::Record);
        EXPECT_NE(h, nullptr);
        if (h == nullptr) return std::vector<FactMemory>{};
        HistorySession s = fixture_sessions()[0];
        s.rounds = rounds;
        EXPECT_EQ(outcome(h->add(s)), "ok");
        Result<std::vector<FactMemory>> f = read_facts(*h, {{Operation::Add}, 1, 20});
        EXPECT_TRUE(f) << outcome(f);
        return f ? *f : std::vector<FactMemory>{};
    };
    const HistoryRound missed = fixture_round("7 + 8 = ?? ", "14", "15", 2.0);
    const HistoryRound other = fixture_round("4 + 4 = ?? ", "8", "8", 1.0);
    struct Case {
        const char* what;
        std::vector<HistoryRound> before;  // the rounds up to the later answer
        double later_seconds;
    };
    const Case cases[] = {{"a moment later", {missed, other}, 1.5},
                          {"at the same moment", {missed}, 0.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<HistoryRound> rounds = c.before;
        rounds.push_back(fixture_round("7 + 8 = ?? ", "15", "15", c.later_seconds));
        const auto fact = [](const std::vector<FactMemory>& fs) {
            for (const FactMemory& f : fs)
                if (f.fact.a == "7") return f;
            return FactMemory{};
        };
        const FactMemory once = fact(facts_after(c.before));
        const FactMemory twice = fact(facts_after(rounds));
        EXPECT_EQ(once.fact.a, "7");
        EXPECT_NE(twice.recent, once.recent);
        EXPECT_NE(twice, once);
    }
}

TEST(History, BracketQuestionsKeepNoOperation) {
    const HistoryRound r = history_round("(1 \u00f7 10) x 3 = ?? ", "0.3",
                                         std::string("0.30000000000000004"), false, 2.0);
    EXPECT_EQ(r.operation, std::nullopt);
    EXPECT_EQ(r.operand1, "");
    const HistoryRound n = history_round("-3 - -5 = ?? ", "2", std::string("2"), true, 1.0);
    EXPECT_EQ(n.operation, Operation::Sub);
    EXPECT_EQ(n.operand1, "-3");
    EXPECT_EQ(n.operand2, "-5");
}

// The fixture's report, worked out by hand (but the facts due, which the coach's memory model
// decides: the report's own fixture has them).
ProgressReport expected_report() {
    ProgressReport r;
    r.today = day_number(2026, 3, 5);
    r.games = 3;
    r.questions = 8;
    r.right = 5;
    r.sessions = {3, 0, 0};
    // 4 March (at +0200) and 5 March.
    r.streak = 2;
    for (std::int64_t d = r.today - calendar_days + 1; d <= r.today; ++d)
        r.calendar.push_back({d, 0, 0});
    r.calendar[calendar_days - 4] = {day_number(2026, 3, 2), 1, 3};
    r.calendar[calendar_days - 2] = {day_number(2026, 3, 4), 1, 3};
    r.calendar[calendar_days - 1] = {day_number(2026, 3, 5), 1, 2};
    // "+": 0.5 1.0 1.5 2.0 3.0 4.0, the lower median 1.5; of the right ones 0.5 1.0 1.5 2.0.
    r.by_operation = {
        {"+", 0, 6, 4, 1.5, 1.0}, {"x", 0, 1, 1, 6.0, 6.0}, {"", 0, 1, 0, 5.0, std::nullopt}};
    r.by_digits = {{"", 1, 6, 4, 1.5, 1.0}, {"", 2, 1, 1, 6.0, 6.0}};
    // No game counts for records, nor for the trend: each has a wrong answer in fewer than
    // five rounds.
    const std::int64_t d2 = day_number(2026, 3, 2), d3 = d2 + 1, d4 = day_number(2026, 3, 4),
                       d5 = day_number(2026, 3, 5);
    SetupBests a, b;
    a.setup = fixture_setup_a;
    a.games = 2;
    b.setup = fixture_setup_b;
    b.games = 1;
    r.bests = {a, b};
    // Four days from the first played, one a stretch.
    r.stretch = SpeedStretch::Day;
    r.speed = {
        {"+", {{d2, 1.0, 2}, {d3, std::nullopt, 0}, {d4, 0.5, 2}, {d5, std::nullopt, 0}}},
        {"x", {{d2, std::nullopt, 0}, {d3, std::nullopt, 0}, {d4, std::nullopt, 0}, {d5, 6.0, 1}}}};
    // Every fact asked once right, or (7 + 8) twice wrong: none fluent yet.
    const Fluency slow = Fluency::RightButSlow, missed = Fluency::MissedLately,
                  none = Fluency::NotMet;
    FluencyMap plus;
    plus.operation = "+";
    plus.rows = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    plus.columns = {2, 3, 4, 5, 6, 7, 8, 9};
    plus.cells.assign(72, none);
    const auto at = [](std::int64_t row, std::int64_t column) {
        return static_cast<std::size_t>((row - 1) * 8 + column - 2);
    };
    plus.cells[at(1, 2)] = plus.cells[at(2, 3)] = plus.cells[at(4, 4)] = plus.cells[at(9, 9)] =
        slow;
    plus.cells[at(7, 8)] = missed;
    plus.facts = {
        {"1", "2", slow}, {"2", "3", slow}, {"4", "4", slow}, {"7", "8", missed}, {"9", "9", slow}};
    FluencyMap times;
    times.operation = "x";
    times.rows = {12};
    times.columns = {10};
    times.cells = {slow};
    times.facts = {{"12", "10", slow}};
    r.fluency = {plus, times};
    // Each question once: 7 + 8 at its slowest, with both its answers.
    r.slowest = {{"12 x 10 = ?? ", "120", "120", true, 6.0, d5, 1, 6.0},
                 {"(1 \u00f7 10) x 3 = ?? ", "0.3", "0.30000000000000004", false, 5.0, d5, 1, 5.0},
                 {"7 + 8 = ?? ", "16", "15", false, 4.0, d4, 2, 3.0},
                 {"4 + 4 = ?? ", "8", "8", true, 2.0, d2, 1, 2.0},
                 {"1 + 2 = ?? ", "3", "3", true, 1.5, d4, 1, 1.5},
                 {"2 + 3 = ?? ", "5", "5", true, 1.0, d2, 1, 1.0},
                 {"9 + 9 = ?? ", "18", "18", true, 0.5, d4, 1, 0.5}};
    r.most_missed = {{"7 + 8 = ?? ", "15", 2},
                     {"(1 \u00f7 10) x 3 = ?? ", "0.30000000000000004", 1}};
    return r;
}

// The report without what the memory model decides.
ProgressReport without_due(ProgressReport r) {
    r.facts_due = 0;
    return r;
}

TEST(HistoryReport, FiguresOfTheWholeHistory) {
    TempDir dir;
    dir.write("data/.keep", "");
    DiskFiles files(dir.path());
    std::unique_ptr<History> h = fixture_history(files);
    const Result<ProgressReport> rep =
        progress_report(h.get(), std::nullopt, day_number(2026, 3, 5));
    ASSERT_TRUE(rep) << outcome(rep);
    EXPECT_EQ(without_due(*rep), expected_report());
}

TEST(HistoryReport, FiguresSinceADayCountOnlyTheGamesFromThatDay) {
    TempDir dir;
    dir.write("data/.keep", "");
    DiskFiles files(dir.path());
    std::unique_ptr<History> h = fixture_history(files);
    const std::int64_t d4 = day_number(2026, 3, 4), d5 = day_number(2026, 3, 5);
    const Result<ProgressReport> rep = progress_report(h.get(), d4, d5);
    ASSERT_TRUE(rep) << outcome(rep);
    EXPECT_EQ(rep->games, 2);
    EXPECT_EQ(rep->questions, 5);
    EXPECT_EQ(rep->right, 3);
    EXPECT_EQ(rep->calendar[calendar_days - 4].questions, 0);  // 2 March is before it
    EXPECT_EQ(rep->by_operation, (std::vector<GroupFigures>{{"+", 0, 3, 2, 1.5, 0.5},
                                                            {"x", 0, 1, 1, 6.0, 6.0},
                                                            {"", 0, 1, 0, 5.0, std::nullopt}}));
    EXPECT_EQ(rep->trend, std::vector<TrendPoint>{});
    ASSERT_EQ(rep->bests.size(), 2u);
    EXPECT_EQ(rep->bests[0].games, 1);
    EXPECT_EQ(rep->slowest.size(), 5u);
    ASSERT_EQ(rep->speed.size(), 2u);
    EXPECT_EQ(rep->speed[0].points, (std::vector<SpeedPoint>{{d4, 0.5, 2}, {d5, std::nullopt, 0}}));
    // Both missed once: the one missed last comes first.
    EXPECT_EQ(rep->most_missed,
              (std::vector<MissedQuestion>{{"(1 \u00f7 10) x 3 = ?? ", "0.30000000000000004", 1},
                                           {"7 + 8 = ?? ", "15", 1}}));
}

TEST(HistoryReport, APeriodHoldingEveryGameGivesTheSummariesFigures) {
    TempDir dir;
    dir.write("data/.keep", "");
    DiskFiles files(dir.path());
    std::unique_ptr<History> h = fixture_history(files);
    Result<ProgressReport> rep =
        progress_report(h.get(), day_number(2026, 1, 1), day_number(2026, 3, 5));
    ASSERT_TRUE(rep) << outcome(rep);
    rep->since.reset();
    // The speed chart starts on the first day played either way.
    EXPECT_EQ(without_due(*rep), expected_report());
}

TEST(HistoryReport, NoHistoryIsAnEmptyReport) {
    const Result<ProgressReport> rep = progress_report(nullptr, std::nullopt, 100);
    ASSERT_TRUE(rep);
    EXPECT_EQ(rep->games, 0);
    EXPECT_EQ(rep->calendar.size(), static_cast<std::size_t>(calendar_days));
    EXPECT_EQ(rep->calendar.back().day, 100);
}

TEST(HistoryReport, CsvHasOneRowPerQuestionWithTextsQuoted) {
    TempDir dir;
    dir.write("data/.keep", "");
    DiskFiles files(dir.path());
    std::unique_ptr<History> h = open_history(files, HistoryAccess::Record);
    ASSERT_NE(h, nullptr);
    HistorySession s = fixture_sessions()[0];
    s.rounds[0].typed = "a,\"b\"\n";
    ASSERT_EQ(outcome(h->add(s)), "ok");
    std::string csv;
    EXPECT_EQ(outcome(history_csv(*h, std::nullopt,
                                  [&csv](std::string_view t) {
                                      csv += t;
                                      return true;
                                  })),
              "ok");
    // The line break shows as U+FFFD, as in the text report; "+" begins as a formula would.
    EXPECT_EQ(csv,
              std::string(history_csv_header) +
                  "1,classic,2026-03-02,1772445600,0,1,2 + 3 = ?? ,'+,2,3,\"a,\"\"b\"\"\uFFFD\","
                  "5,1,1.0\r\n"
                  "1,classic,2026-03-02,1772445600,0,2,7 + 8 = ?? ,'+,7,8,14,15,0,3.0\r\n"
                  "1,classic,2026-03-02,1772445600,0,3,4 + 4 = ?? ,'+,4,4,8,8,1,2.0\r\n");
}

TEST(History, TwoGamesRecordingAtOnceAreBothRecorded) {
    TempDir dir;
    dir.write("data/.keep", "");
    DiskFiles files(dir.path());
    std::unique_ptr<History> first = open_history(files, HistoryAccess::Record);
    std::unique_ptr<History> second = open_history(files, HistoryAccess::Record);
    ASSERT_TRUE(first && second);
    // The first holds the write lock while the second starts recording.
    ASSERT_TRUE(first->database().exec("BEGIN IMMEDIATE").ok());
    std::string second_err = "not run";
    std::thread other([&] { second_err = outcome(second->add(fixture_sessions()[1])); });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_TRUE(first->database().exec("COMMIT").ok());
    EXPECT_EQ(outcome(first->add(fixture_sessions()[0])), "ok");
    other.join();
    EXPECT_EQ(second_err, "ok");
    EXPECT_EQ(count(*first, "SELECT count(*) FROM sessions"), 2);
}

TEST(History, ASavedGameImportedIsKnownByItsDigest) {
    TempDir dir;
    dir.write("data/.keep", "");
    DiskFiles files(dir.path());
    std::unique_ptr<History> h = open_history(files, HistoryAccess::Record);
    ASSERT_NE(h, nullptr);
    HistorySession s = fixture_sessions()[0];
    s.source = "abc";
    EXPECT_EQ(h->has_source("abc").value_or(true), false);
    ASSERT_EQ(outcome(h->add(s)), "ok");
    EXPECT_EQ(h->has_source("abc").value_or(false), true);
    EXPECT_NE(outcome(h->add(s)), "ok");  // the same source twice is refused whole
    EXPECT_EQ(count(*h, "SELECT count(*) FROM sessions"), 1);
    EXPECT_EQ(count(*h, "SELECT count(*) FROM rounds"), 3);
    EXPECT_EQ(count(*h, "SELECT sum(games) FROM days"), 1);
}

// A file that is not a history, or not a file: one "[Error]" line, never written.
TEST(History, WhatIsNotAHistoryIsNeverWritten) {
    struct Case {
        const char* name;
        std::function<void(const TempDir&)> plant;
        std::string problem;  // what the "[Error]" line says after the path
    };
    const std::string path = history_path;
    std::string newer_db, foreign_db, whole_db, negative_db;
    {
        // A history of a later version, a database of another program, a whole history.
        TempDir made;
        made.write("data/.keep", "");
        DiskFiles files(made.path());
        {
            std::unique_ptr<History> h = fixture_history(files);
            ASSERT_TRUE(h->database().exec("PRAGMA wal_checkpoint(TRUNCATE)").ok());
        }
        whole_db = made.read(path);
        std::unique_ptr<History> h = open_history(files, HistoryAccess::Record);
        ASSERT_TRUE(
            h->database().exec("PRAGMA user_version=" + std::to_string(history_version + 1)).ok());
        ASSERT_TRUE(h->database().exec("PRAGMA wal_checkpoint(TRUNCATE)").ok());
        h.reset();
        newer_db = made.read(path);
        sql::Database by_hand;
        ASSERT_TRUE(by_hand.open(made.path() + "/" + path, sql::OpenMode::ReadWrite).ok());
        ASSERT_TRUE(by_hand.exec("PRAGMA user_version=-1").ok());
        by_hand.close();
        negative_db = made.read(path);
        sql::Database other;
        const std::string other_path = made.path() + "/other.db";
        ASSERT_TRUE(other.open(other_path, sql::OpenMode::Create).ok());
        ASSERT_TRUE(other.exec("CREATE TABLE t(x)").ok());
        other.close();
        foreign_db = made.read("other.db");
    }
    const std::vector<Case> cases = {
        {"folder", [&](const TempDir& d) { fs::create_directories(d.path() + "/" + path); },
         "is a folder, not a file"},
        {"FIFO",
         [&](const TempDir& d) { ASSERT_EQ(mkfifo((d.path() + "/" + path).c_str(), 0600), 0); },
         "is a FIFO, not a regular file"},
        {"link",
         [&](const TempDir& d) {
             d.write("elsewhere.db", whole_db);
             fs::create_symlink(d.path() + "/elsewhere.db", d.path() + "/" + path);
         },
         "is a link; it is never followed"},
        {"link to nowhere",
         [&](const TempDir& d) {
             fs::create_symlink(d.path() + "/nowhere.db", d.path() + "/" + path);
         },
         "is a link; it is never followed"},
        {"link at the log",
         [&](const TempDir& d) {
             d.write(path, whole_db);
             d.write("elsewhere-wal", "kept");
             fs::create_symlink(d.path() + "/elsewhere-wal", d.path() + "/" + path + "-wal");
         },
         "could not be read (unable to open database file)"},
        {"text", [&](const TempDir& d) { d.write(path, std::string(5000, 'x')); },
         "is not a database"},
        {"short text", [&](const TempDir& d) { d.write(path, "hello"); },
         "is not a database or is cut short"},
        // SQLite itself takes a file of one byte for an empty database.
        {"one byte", [&](const TempDir& d) { d.write(path, "x"); },
         "is not a database or is cut short"},
        {"truncated",
         [&](const TempDir& d) { d.write(path, whole_db.substr(0, whole_db.size() / 2)); },
         "is damaged or cut short"},
        {"newer", [&](const TempDir& d) { d.write(path, newer_db); },
         "comes from a newer Numbrook (history version " + std::to_string(history_version + 1) +
             "); it is never written"},
        {"foreign", [&](const TempDir& d) { d.write(path, foreign_db); },
         "is not a Numbrook history"},
        {"a version below 0", [&](const TempDir& d) { d.write(path, negative_db); },
         "is not a Numbrook history"},
        // Bytes kept free at the end of every page, which Numbrook never asks for.
        {"a header damaged",
         [&](const TempDir& d) {
             std::string bytes = whole_db;
             bytes[20] = 8;
             d.write(path, bytes);
         },
         "is damaged"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        dir.write("data/.keep", "");
        c.plant(dir);
        const auto before = [&] {
            std::string out;
            for (const auto& e : fs::recursive_directory_iterator(dir.path())) {
                out += e.path().string() + "\n";
                if (e.is_regular_file() && !e.is_symlink())
                    out += dir.read(fs::relative(e.path(), dir.path()).string());
            }
            return out;
        };
        const std::string was = before();
        DiskFiles files(dir.path());
        OpenedHistory opening;
        EXPECT_EQ(open_history(files, HistoryAccess::Record, &opening), nullptr);
        EXPECT_EQ(opening.problem, "[Error] " + path + " " + c.problem);
        EXPECT_FALSE(opening.writable);
        EXPECT_EQ(before(), was);
        // Reading (numbrook stats) tells the same, and leaves nothing behind either; a newer
        // history is still read.
        const bool newer = std::string(c.name) == "newer";
        EXPECT_EQ(open_history(files, HistoryAccess::Read, &opening) != nullptr, newer);
        EXPECT_EQ(opening.problem, "[Error] " + path + " " + c.problem);
        EXPECT_EQ(before(), was);
        if (std::string(c.name) == "link") {
            EXPECT_EQ(dir.read("elsewhere.db"), whole_db);
        }
    }
}

TEST(History, AHistoryOfANewerVersionIsStillRead) {
    TempDir dir;
    dir.write("data/.keep", "");
    DiskFiles files(dir.path());
    {
        std::unique_ptr<History> h = fixture_history(files);
        ASSERT_TRUE(
            h->database().exec("PRAGMA user_version=" + std::to_string(history_version + 1)).ok());
    }
    OpenedHistory opening;
    std::unique_ptr<History> h = open_history(files, HistoryAccess::Read, &opening);
    ASSERT_NE(h, nullptr);
    EXPECT_NE(opening.problem.find("newer Numbrook"), std::string::npos);
    const Result<ProgressReport> rep =
        progress_report(h.get(), std::nullopt, day_number(2026, 3, 5));
    ASSERT_TRUE(rep) << outcome(rep);
    EXPECT_EQ(rep->games, 3);
}

// A history of version 2 (rounds without the time to the first key): read as it is, and
// upgraded when opened for recording, its rounds kept without that time; a coach session
// records it after.
TEST(History, AHistoryOfVersionTwoIsUpgradedForTheTimeToTheFirstKey) {
    TempDir dir;
    dir.write("data/.keep", "");
    DiskFiles files(dir.path());
    {
        std::unique_ptr<History> h = fixture_history(files);
        ASSERT_TRUE(downgrade_history(h->database(), 2));
    }
    {
        OpenedHistory opening;
        std::unique_ptr<History> h = open_history(files, HistoryAccess::Read, &opening);
        ASSERT_NE(h, nullptr) << opening.problem;
        EXPECT_EQ(opening.problem, "");
        const Result<ProgressReport> rep =
            progress_report(h.get(), std::nullopt, day_number(2026, 3, 5));
        ASSERT_TRUE(rep) << outcome(rep);
        EXPECT_EQ(rep->games, 3);
        EXPECT_EQ(count(*h, "PRAGMA user_version"), 2);
    }
    OpenedHistory opening;
    std::unique_ptr<History> h = open_history(files, HistoryAccess::Record, &opening);
    ASSERT_NE(h, nullptr) << opening.problem;
    EXPECT_EQ(count(*h, "PRAGMA user_version"), history_version);
    EXPECT_EQ(count(*h, "SELECT count(*) FROM rounds WHERE thinking IS NULL"), 8);
    // 7 + 8 at a terminal: the first key after 1.25 s, Enter after 2.5 s; 2 + 3 from a pipe.
    std::vector<CoachAnswer> answers(2);
    answers[0] = {{Operation::Add, "7", "8"}, "15", "15", true, 2.5, 3.0, 1.25};
    answers[1] = {{Operation::Add, "2", "3"}, "5", "5", true, 1.0, 3.0, std::nullopt};
    ASSERT_EQ(outcome(h->add(coach_history_session(answers, {4, 5, 3, 2026, 12, 0, 0, 0}))), "ok");
    EXPECT_EQ(count(*h,
                    "SELECT count(*) FROM rounds WHERE thinking = 1.25 AND seconds = 2.5 AND "
                    "question = '7 + 8 = ?? '"),
              1);
    EXPECT_EQ(count(*h, "SELECT count(*) FROM rounds WHERE thinking IS NULL"), 9);
}

TEST(History, AFullDiskLeavesTheHistoryAsItWas) {
    TempDir dir;
    dir.write("data/.keep", "");
    DiskFiles files(dir.path());
    std::unique_ptr<History> h = fixture_history(files);
    // A game far larger than what the file may still grow by.
    HistorySession big = fixture_sessions()[0];
    for (int i = 0; i < 4000; ++i)
        big.rounds.push_back(fixture_round("123456 + 654321 = ?? ", "777777", "777777", 1.0 + i));
    std::string err;
    {
        struct stat st {};
        ASSERT_EQ(stat((dir.path() + "/" + history_path).c_str(), &st), 0);
        FileSizeLimit limit(static_cast<rlim_t>(st.st_size) + 64 * 1024);
        ASSERT_TRUE(limit.ok());
        err = outcome(h->add(big));
    }
    EXPECT_NE(err, "ok");
    EXPECT_EQ(count(*h, "SELECT count(*) FROM sessions"), 3);
    EXPECT_EQ(count(*h, "SELECT count(*) FROM rounds"), 8);
    EXPECT_EQ(count(*h, "SELECT sum(questions) FROM days"), 8);
    // And the next game records.
    EXPECT_EQ(outcome(h->add(fixture_sessions()[2])), "ok");
    h.reset();
    std::unique_ptr<History> again = open_history(files, HistoryAccess::Read);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(count(*again, "SELECT count(*) FROM sessions"), 4);
    Result<sql::Statement> st = again->database().prepare("PRAGMA integrity_check");
    ASSERT_TRUE(st) << outcome(st);
    ASSERT_EQ(st->step().value_or(false), true);
    EXPECT_EQ(st->text(0), "ok");
}

}  // namespace
}  // namespace numbrook::testing
