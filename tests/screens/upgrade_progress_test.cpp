// The line of an upgrade of the history: nothing for a quick one; after a second, at a
// terminal one line drawn again in place, elsewhere one line added to; Ctrl-C stops it.
#include "numbrook/screens/upgrade_progress.hpp"

#include <gtest/gtest.h>

#include "support/doubles.hpp"

namespace numbrook::testing {
namespace {

const UpgradeProgress facts{"the coach's facts", 1, 2, 0, 200};
const UpgradeProgress summaries{"the summaries by day", 2, 2, 0, 0};

UpgradeProgress at(UpgradeProgress p, std::int64_t done) {
    p.done = done;
    return p;
}

// An upgrade of two steps over three seconds: the first step's progress at 0, 0.5, 1.0,
// 1.05 and 1.2 s (half done), the second step at 2 s, the end at 3 s.
std::string upgrade_shown(bool terminal, UpgradeEnd end) {
    ScreenHarness h;
    h.console.at_terminal = terminal;
    UpgradeLine line(h.app);
    const std::pair<double, UpgradeProgress> steps[] = {
        {1000.0, facts},          {1000.5, at(facts, 40)},  {1001.0, at(facts, 60)},
        {1001.05, at(facts, 80)}, {1001.2, at(facts, 100)}, {1002.0, summaries}};
    for (const auto& [t, p] : steps) {
        h.clock.time = t;
        line.progress(p);
    }
    h.clock.time = 1003.0;
    line.ended(end);
    return h.console.output;
}

TEST(UpgradeProgress, AtATerminalTheLineIsDrawnAgainInPlace) {
    const std::string first = "Upgrading the history, step 1 of 2 (the coach's facts): ";
    const std::string second = "Upgrading the history, step 2 of 2 (the summaries by day): 2 s";
    const std::string drawn = "\r" + first + "30%\r" + first + "50%\r" + second;
    EXPECT_EQ(
        upgrade_shown(true, UpgradeEnd::Done),
        drawn + "\rUpgraded the history in 3 s." +
            std::string(second.size() - std::string("Upgraded the history in 3 s.").size(), ' ') +
            "\n");
    const std::string stopped =
        "Upgrade stopped: what is done is kept, the rest is done at the next start.";
    EXPECT_EQ(upgrade_shown(true, UpgradeEnd::Stopped), drawn + "\r" + stopped + "\n");
}

TEST(UpgradeProgress, ElsewhereTheLineIsWrittenOnceAndAddedTo) {
    const std::string drawn =
        "Upgrading the history, step 1 of 2 (the coach's facts): 10% 20% 30% 40% 50%; step 2 of "
        "2 (the summaries by day):";
    EXPECT_EQ(upgrade_shown(false, UpgradeEnd::Done), drawn + "; done in 3 s.\n");
    EXPECT_EQ(upgrade_shown(false, UpgradeEnd::Stopped),
              drawn +
                  "\nUpgrade stopped: what is done is kept, the rest is done at the next "
                  "start.\n");
    EXPECT_EQ(upgrade_shown(false, UpgradeEnd::Failed), drawn + "\n");
}

TEST(UpgradeProgress, AQuickUpgradeShowsNothingAndCtrlCStopsIt) {
    ScreenHarness h;
    UpgradeLine line(h.app);
    line.progress(facts);
    h.clock.time += 0.9;
    line.progress(at(facts, 200));
    line.ended(UpgradeEnd::Done);
    EXPECT_EQ(h.console.output, "");
    EXPECT_FALSE(line.stop_requested());
    h.console.interrupt_after = 0;
    EXPECT_TRUE(line.stop_requested());
}

}  // namespace
}  // namespace numbrook::testing
