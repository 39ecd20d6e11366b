// Saved games made into history sessions: the rounds as the recorder stores them in both forms
// (kept packed), the results' median, the mode of a Bracket game, and the totals and times
// that are no finite number refused.
#include "numbrook/records/history_import.hpp"

#include <gtest/gtest.h>

#include "numbrook/platform/disk_files.hpp"
#include "numbrook/records/history.hpp"
#include "numbrook/records/saved_game.hpp"
#include "support/doubles.hpp"
#include "support/example_game.hpp"
#include "support/outcome.hpp"

namespace numbrook::testing {
namespace {

// The session with its rounds taken out of the import.
HistorySession whole_session(const ImportedGame& g) {
    HistorySession s = g.session;
    const Status taken = g.each([&s](const HistoryRound& r) -> Status {
        s.rounds.push_back(r);
        return {};
    });
    EXPECT_EQ(outcome(taken), "ok");
    return s;
}

// A game of these rounds (question, typed, expected), each taking 1.5 s.
GameRecord game_of_rounds(const std::vector<std::vector<std::string>>& rounds) {
    GameRecord r = example_record();
    r.rounds.clear();
    double clock = 100.0;
    for (const auto& q : rounds) {
        r.rounds.push_back({q[0], q[1], q[2], q[1] == q[2], clock, clock + 1.5});
        clock += 1.5;
    }
    r.end = clock;
    return r;
}

TEST(HistoryImport, RoundsAreThoseTheRecorderStoresInBothForms) {
    const std::string huge(3000, '7');
    const std::vector<std::vector<std::string>> rounds = {
        {"3 + 4 = ?? ", "7", "7"},
        {"12 - 20 = ?? ", "-8", "-8"},
        {"-5 x -3 = ?? ", "15", "15"},
        {"56 \u00f7 7 = ?? ", "9", "8"},
        {"(1 + 2) x 3 = ?? ", "9", "9"},
        {"2 x (3 - 1) = ?? ", "", "4"},
        {huge + " + 1 = ?? ", huge.substr(1) + "8", huge.substr(1) + "8"},
        {huge + " x " + huge + " = ?? ", "a lot \xe0\xb8\x9b", "?"},
    };
    const GameRecord r = game_of_rounds(rounds);
    const GameResults res = compute_results(r, Whole(5));
    for (const SaveFormat f : {SaveFormat::Txt, SaveFormat::Json}) {
        SCOPED_TRACE(format_extension(f));
        const std::string file = saved_game(f, r, res, example_time);
        const Result<ImportedGame> g = import_saved_game(file, "digest");
        ASSERT_TRUE(g) << g.reason();
        ASSERT_EQ(g->size(), rounds.size());
        const HistorySession s = whole_session(*g);
        std::int64_t right = 0;
        for (std::size_t i = 0; i < rounds.size(); ++i) {
            const Result<SavedGame> read = read_saved_game(file);
            const std::string& question = rounds[i][0];
            const std::optional<std::string> expected = expected_answer(*read_question(question));
            ASSERT_TRUE(expected);
            const bool is_right = rounds[i][1] == *expected;
            right += is_right ? 1 : 0;
            EXPECT_EQ(s.rounds[i],
                      history_round(question, read->rounds[i].typed, *expected, is_right, 1.5))
                << question;
        }
        EXPECT_EQ(s.right, right);
        EXPECT_EQ(s.setup->mode, "bracket");
        EXPECT_EQ(s.source, "digest");
        EXPECT_EQ(s.rank, "A");
        EXPECT_DOUBLE_EQ(s.accuracy, 75.0);
        EXPECT_DOUBLE_EQ(s.total_time, 12.0);
    }
}

TEST(HistoryImport, TheMedianIsTheResultsMedian) {
    const std::vector<std::vector<double>> cases = {
        {2.5},         {1, 2}, {3, 1, 2}, {0.004, 0.006, 0.005, 0.009}, {5, 5, 1, 9, 5, 0.5},
        {1e6, 0.01, 7}};
    for (const std::vector<double>& times : cases) {
        double total = 0;
        for (double t : times) total += t;
        const GameRecord r = timed_game(times, total);
        const GameResults res = compute_results(r, Whole(5));
        const Result<ImportedGame> g =
            import_saved_game(saved_game(SaveFormat::Json, r, res, example_time), "d");
        ASSERT_TRUE(g) << g.reason();
        ASSERT_TRUE(g->session.median_time);
        // The saved times are the rounded ones, rounded again as the results round them.
        EXPECT_EQ(*g->session.median_time, res.marks->median.seconds) << times.size();
    }
}

TEST(HistoryImport, TotalsAndTimesThatAreNoFiniteNumberAreRefused) {
    struct Case {
        std::vector<std::pair<std::string, std::string>> changes;  // in the example's JSON
        std::string reason;
    };
    const std::string not_finite = "its time or accuracy is no finite number";
    const std::string round_1 = R"("time": "1.52")", accu = R"("accu": "75.0")";
    const Case cases[] = {
        {{{R"("time_sec": "4.75")", R"("time_sec": "inf")"}}, not_finite},
        {{{R"("time_sec": "4.75")", R"("time_sec": "-Infinity")"}}, not_finite},
        {{{accu, R"("accu": "nan")"}}, not_finite},
        {{{accu, R"("accu": "1e999")"}}, not_finite},
        {{{R"("time_min": 0)", R"("time_min": 1)" + std::string(400, '0')}}, not_finite},
        {{{R"("time": "2.3")", R"("time": "inf")"}}, "round 2 has no time"},
        {{{R"("time": "0.87")", R"("time": "NaN")"}}, "round 3 has no time"},
        {{{round_1, R"("time": "-1")"}}, "round 1 has no time"},
        {{{R"("question": "3 + 4 = ?? ")", R"("question": "3 +  4 = ?? ")"}},
         "round 1 holds no question of the game"},
        {{{R"("question": "3 + 4 = ?? ")",
           R"("question": ")" + std::string(5000, ' ') + "= ?? \""}},
         "round 1 holds no question of the game"},
        // The reading's own rules come first, then the totals, then the rounds.
        {{{round_1, R"("time": "inf")"}, {R"("version")", R"("versions")"}}, "no text \"version\""},
        {{{round_1, R"("time": "inf")"}, {accu, R"("accu": "x")"}}, "its totals are no numbers"},
        {{{round_1, R"("time": "inf")"}, {accu, R"("accu": "nan")"}}, not_finite},
    };
    for (const Case& c : cases) {
        std::string file = example_json;
        for (const auto& [from, to] : c.changes) {
            ASSERT_NE(file.find(from), std::string::npos) << from;
            file.replace(file.find(from), from.size(), to);
        }
        EXPECT_EQ(outcome(import_saved_game(file, "d")), "failed: " + c.reason) << c.reason;
    }
    std::string text = example_text;
    text.replace(text.find("4.75"), 4, "inf");
    EXPECT_EQ(outcome(import_saved_game(text, "d")), "failed: " + not_finite);
}

// A time far beyond any clock, but finite, is imported as it is: nothing splits it into
// minutes (which would never end).
TEST(HistoryImport, AHugeFiniteTimeIsImported) {
    std::string file = example_json;
    const std::string huge = "4275" + std::string(68, '3');
    file.replace(file.find("\"4.75\""), 6, "\"" + huge + "\"");
    const Result<ImportedGame> g = import_saved_game(file, "d");
    ASSERT_TRUE(g) << g.reason();
    EXPECT_EQ(g->session.total_time, *parse_real(huge));
    EXPECT_EQ(g->session.median_time, std::optional<double>(1.52));
}

// A Bracket-mode game imported is recorded as one: its setup's mode is "bracket".
TEST(HistoryImport, ABracketGameIsRecordedInBracketMode) {
    TempDir dir;
    dir.write("data/.keep", "");
    DiskFiles files(dir.path());
    const std::unique_ptr<History> h = History::open(files, HistoryAccess::Record).history;
    ASSERT_NE(h, nullptr);
    const std::vector<std::vector<std::vector<std::string>>> games = {
        {{"(1 + 2) x 3 = ?? ", "9", "9"}, {"4 - (6 \u00f7 2) = ?? ", "1", "1"}},
        {{"1 + 2 = ?? ", "3", "3"}}};
    for (const auto& rounds : games) {
        const GameRecord r = game_of_rounds(rounds);
        const std::string file =
            saved_game(SaveFormat::Txt, r, compute_results(r, Whole(5)), example_time);
        const Result<ImportedGame> g = import_saved_game(file, std::to_string(rounds.size()));
        ASSERT_TRUE(g) << g.reason();
        ASSERT_EQ(outcome(h->add(g->session, *g)), "ok");
    }
    Result<sql::Statement> st = h->database().prepare(
        "SELECT s.questions, t.mode FROM sessions s JOIN setups t ON t.id = s.setup_id "
        "ORDER BY s.id");
    ASSERT_TRUE(st) << outcome(st);
    std::vector<std::string> modes;
    for (Result<bool> row = st->step(); row && *row; row = st->step())
        modes.push_back(std::to_string(st->int64(0)) + " " + std::string(st->text(1)));
    EXPECT_EQ(modes, (std::vector<std::string>{"2 bracket", "1 normal"}));
}

}  // namespace
}  // namespace numbrook::testing
