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
    // The calendar takes one entry for each day, in rising order and ending with today. If it were
    // 7 days long, the entries would run from 19994 to 20000.
    for (std::int64_t d = rep.today - calendar_days + 1; d <= rep.today; ++d)
        rep.calendar.push_back({d, 0, 0});
    rep.games = 1;
    rep.questions = 1;
    // The question was answered 14 instead of 15, which is why it also appears in the missed list
    // below.
    rep.slowest = {{"7 + 8 = ?? ", "14", std::string("15"), false, 3.0, rep.today}};
    rep.most_missed = {{"7 + 8 = ?? ", std::string("15"), 1}};
    rep.bests = {{{"3", "1", "9", "+", "normal"}, 1, 3.0, rep.today, 0.0, rep.today}};
    return rep;
}

// Draws on a new harness each time, so the text returned belongs to this report alone.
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
    // The C1 control takes two bytes but gives one mark, so five marks stand for bell, return,
    // line feed, tab and CSI. The input literal is split before "2J" because a hex escape would
    // otherwise take the 2 as a further digit.
    const std::string shown =
        "<\uFFFD]0;x\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD"
        "2J\uFFFD>";
    struct Case {
        const char* where;
        std::function<void(ProgressReport&)> plant;
    };
    // One field is planted at a time, so a failure names the field that was printed raw.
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
            // Line feeds are allowed because the layout uses them; a planted one that got through
            // would break the search for shown above. Bytes from 0x80 up may belong to valid UTF-8
            // and are checked separately.
            EXPECT_TRUE(b >= 0x20 || b == '\n') << "byte " << int(b) << " at " << i;
            EXPECT_NE(b, 0x7f);
            EXPECT_NE(b, 0xff);
            // In UTF-8 the C1 controls are 0xC2 followed by 0x80 to 0x9F, so the byte after 0xC2
            // decides.
            const bool c1 = b == 0xc2 && i + 1 < out.size() &&
                            static_cast<unsigned char>(out[i + 1]) >= 0x80 &&
                            static_cast<unsigned char>(out[i + 1]) <= 0x9f;
            EXPECT_FALSE(c1) << "C1 control at " << i;
        }
    }
}

// Coach sessions are part of the total, not added to it: 3 games with 1 session prints 3. The
// bracket is left out at zero, and the noun follows the count.
TEST(ProgressReport, CoachSessionsAreCountedApartAmongTheGames) {
    const struct {
        std::int64_t games, coach;
        const char* line;
    } cases[] = {
        {1, 0, "Games played     : 1\n"},
        {3, 1, "Games played     : 3 (1 coach session)\n"},
        {5, 2, "Games played     : 5 (2 coach sessions)\n"},
    };
    for (const auto& c : cases) {
        ProgressReport rep = plain_report();
        rep.games = c.games;
        rep.coach_sessions = c.coach;
        EXPECT_NE(drawn(rep).find(c.line), std::string::npos) << c.line;
    }
}

}  // namespace
}  // namespace numbrook::testing
