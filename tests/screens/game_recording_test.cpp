// Recording a game as its results are first shown: once, unseen, and one line when it fails.
#include "numbrook/screens/game_recording.hpp"

#include <gtest/gtest.h>

#include "numbrook/screens/results.hpp"
#include "support/doubles.hpp"
#include "support/example_game.hpp"

namespace numbrook::testing {
namespace {

// Keeps what it is given; answers with `failure`.
struct KeptGames : GameLog {
    Status record_game(const GameRecord& r, const GameResults& res,
                       const LocalTime& when) override {
        games.push_back(r);
        results.push_back(res);
        times.push_back(when);
        if (failure.empty()) return {};
        return fail(failure);
    }
    std::vector<GameRecord> games;
    std::vector<GameResults> results;
    std::vector<LocalTime> times;
    std::string failure;
};

// The results screen of the example game until the input runs out.
std::string results_of(ScreenHarness& h, std::vector<std::string> input) {
    h.app.record = example_record();
    h.console.feed(std::move(input));
    EXPECT_THROW(results_screen(h.app), EndOfInput);
    return h.console.take();
}

TEST(GameRecording, TheResultsRecordTheGameOnceAndShowNothingMore) {
    ScreenHarness plain;
    const std::string without = results_of(plain, {"i", "", "d", "x"});
    ScreenHarness h;
    KeptGames kept;
    h.app.history = &kept;
    EXPECT_EQ(results_of(h, {"i", "", "d", "x"}), without);
    ASSERT_EQ(kept.games.size(), 1u);
    EXPECT_EQ(kept.games[0], example_record());
    EXPECT_EQ(kept.results[0],
              compute_results(example_record(), h.app.setting.whole(SettingKey::MaxComboScore)));
    // The time of the results, as the session info shows it.
    EXPECT_EQ(date_text(kept.times[0]), date_text(h.calendar.now()));
}

TEST(GameRecording, AFailureIsOneLineAndTheGameGoesOn) {
    ScreenHarness plain;
    const std::string without = results_of(plain, {"i", ""});
    ScreenHarness h;
    KeptGames kept;
    kept.failure = "disk I/O error";
    h.app.history = &kept;
    EXPECT_EQ(results_of(h, {"i", ""}),
              "[Error] Could not record the game in the history (disk I/O error)\n" + without);
}

}  // namespace
}  // namespace numbrook::testing
