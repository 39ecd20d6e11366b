// The progress report in the terminal: texts that come from the history are shown within one
// line, whatever bytes they hold.
#include "numbrook/screens/progress_report.hpp"

#include <gtest/gtest.h>

#include <functional>

#include "support/doubles.hpp"

namespace numbrook::testing {
namespace {

// A report of one slowest question, one missed question and one setup, all plain.
ProgressReport plain_report() {
    ProgressReport rep;
    rep.today = 20000;
    for (std::int64_t d = rep.today - calendar_days + 1; d <= rep.today; ++d)
        rep.calendar.push_back({d, 0, 0});
    rep.games = 1;
    rep.questions = 1;
    rep.slowest = {{"7 + 8 = ?? ", "14", std::string("15"), false, 3.0, rep.today, 1, 3.0}};
    rep.most_missed = {{"7 + 8 = ?? ", std::string("15"), 1}};
    SetupBests b;
    b.setup = {"3", "1", "9", "+", "normal"};
    b.games = 1;
    b.fastest_median = 3.0;
    b.fastest_day = b.best_accuracy_day = rep.today;
    b.best_accuracy = 0.0;
    rep.bests = {b};
    return rep;
}

std::string drawn(const ProgressReport& rep) {
    ScreenHarness h;
    Screen sc = h.app.screen();
    show_progress_report(sc, rep);
    return h.console.take();
}

TEST(ProgressReport, TextsFromTheHistoryShowWithControlCharactersReplaced) {
    // An escape sequence that sets the window title, a carriage return, a line feed, a tab, a
    // C1 control (CSI) and a byte that is no UTF-8.
    const std::string planted =
        "<\x1b]0;x\x07\r\n\t\xc2\x9b"
        "2J\xff>";
    const std::string shown =
        "<\uFFFD]0;x\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD"
        "2J\uFFFD>";
    struct Case {
        const char* where;
        std::function<void(ProgressReport&)> plant;
    };
    const std::vector<Case> cases = {
        {"slowest question", [&](ProgressReport& r) { r.slowest[0].question = planted; }},
        {"slowest typed", [&](ProgressReport& r) { r.slowest[0].typed = planted; }},
        {"slowest expected", [&](ProgressReport& r) { r.slowest[0].expected = planted; }},
        {"missed question", [&](ProgressReport& r) { r.most_missed[0].question = planted; }},
        {"missed expected", [&](ProgressReport& r) { r.most_missed[0].expected = planted; }},
        {"setup rounds", [&](ProgressReport& r) { r.bests[0].setup.rounds = planted; }},
        {"setup range", [&](ProgressReport& r) { r.bests[0].setup.range_hi = planted; }},
        {"setup operations", [&](ProgressReport& r) { r.bests[0].setup.operations = planted; }},
        {"setup mode", [&](ProgressReport& r) { r.bests[0].setup.mode = planted; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        ProgressReport rep = plain_report();
        c.plant(rep);
        const std::string out = drawn(rep);
        EXPECT_NE(out.find(shown), std::string::npos) << out;
        for (std::size_t i = 0; i < out.size(); ++i) {
            const auto b = static_cast<unsigned char>(out[i]);
            EXPECT_TRUE(b >= 0x20 || b == '\n') << "byte " << int(b) << " at " << i;
            EXPECT_NE(b, 0x7f);
            EXPECT_NE(b, 0xff);
            const bool c1 = b == 0xc2 && i + 1 < out.size() &&
                            static_cast<unsigned char>(out[i + 1]) >= 0x80 &&
                            static_cast<unsigned char>(out[i + 1]) <= 0x9f;
            EXPECT_FALSE(c1) << "C1 control at " << i;
        }
    }
}

TEST(ProgressReport, SessionsAreCountedByKindAmongTheGames) {
    const struct {
        KindCounts kinds;
        const char* line;
    } cases[] = {
        {{1, 0, 0}, "Games played     : 1\n"},
        {{2, 1, 0}, "Games played     : 3 (2 classic games, 1 coach session)\n"},
        {{1, 2, 2}, "Games played     : 5 (1 classic game, 2 coach sessions, 2 sprints)\n"},
        {{0, 0, 1}, "Games played     : 1 (1 sprint)\n"},
    };
    for (const auto& c : cases) {
        ProgressReport rep = plain_report();
        rep.sessions = c.kinds;
        rep.games = c.kinds.classic + c.kinds.coach + c.kinds.sprint;
        rep.coach_sessions = c.kinds.coach;
        EXPECT_NE(drawn(rep).find(c.line), std::string::npos) << c.line << drawn(rep);
    }
}

}  // namespace
}  // namespace numbrook::testing
