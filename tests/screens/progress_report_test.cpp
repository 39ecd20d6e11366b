// The progress report in the terminal: texts that come from the history are shown within one
// line, whatever bytes they hold.
#include "numbrook/screens/progress_report.hpp"

#include <gtest/gtest.h>

#include <algorithm>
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

// A report as full as one gets: four operations with their maps of 0..12 and 40 stretches of
// speed, ten setups, ten slow and ten missed questions with long answers.
ProgressReport full_report() {
    ProgressReport rep = plain_report();
    rep.games = 1234;
    rep.sessions = {1000, 200, 34};
    rep.questions = 123456;
    rep.right = 100000;
    rep.streak = 12;
    rep.facts_due = 40;
    rep.stretch = SpeedStretch::Week;
    rep.by_operation.clear();
    for (const char* op : {"+", "-", "x", "\u00f7"}) {
        rep.by_operation.push_back({op, 0, 30000, 25000, 125.214, 125.206});
        FluencyMap m;
        m.operation = op;
        for (std::int64_t n = 0; n <= map_most; ++n) {
            m.rows.push_back(n);
            m.columns.push_back(n);
        }
        for (std::size_t i = 0; i < m.rows.size() * m.columns.size(); ++i)
            m.cells.push_back(static_cast<Fluency>(i % 4));
        m.fluent = 43;
        m.beyond_met = 9000;
        rep.fluency.push_back(m);
        SpeedSeries s{op, {}};
        for (std::int64_t w = 0; w < 40; ++w)
            s.points.push_back(
                {rep.today - 7 * (39 - w), 1.0 + 0.01 * static_cast<double>(w % 9), 10});
        rep.speed.push_back(s);
    }
    rep.by_digits = {{"", 1, 60000, 50000, 1.0, 1.0}, {"", 2, 60000, 50000, 2.0, 2.0}};
    const std::string huge(500, '9');
    for (int i = 0; i < 10; ++i) {
        rep.bests.push_back(rep.bests.front());
        rep.slowest.push_back(
            {huge + " x " + huge + " = ?? ", huge, huge, false, 100.5, rep.today, 3, 99.0});
        rep.most_missed.push_back({huge + " + 1 = ?? ", huge, 7});
    }
    rep.bests.back().kind = SessionKind::Sprint;
    rep.bests.back().best_score = 47;
    rep.bests.back().scores = {{rep.today - 1, 40}, {rep.today, 47}};
    return rep;
}

// The columns of a line drawn plain (UTF-8 characters).
std::size_t columns_in(std::string_view line) {
    std::size_t n = 0;
    for (char c : line)
        if ((static_cast<unsigned char>(c) & 0xc0) != 0x80) ++n;
    return n;
}

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> out;
    std::size_t at = 0;
    for (std::size_t nl; (nl = text.find('\n', at)) != std::string::npos; at = nl + 1)
        out.push_back(text.substr(at, nl - at));
    return out;
}

std::string drawn_at(const ProgressReport& rep, std::size_t columns, std::size_t rows) {
    ScreenHarness h;
    h.console.at_terminal = true;
    h.console.size = Console::Size{columns, rows};
    Screen sc = h.app.screen();
    show_progress_report(sc, rep);
    return h.console.take();
}

// The first screen (up to the calendar) answers "am I getting faster, and what should I drill"
// within 100 x 35; at 60 columns no line of the report passes them, nor does a number show in
// scientific notation.
TEST(ProgressReport, TheFirstScreenFitsAndTheLayoutFollowsTheWidth) {
    const ProgressReport rep = full_report();
    const std::vector<std::string> wide = lines_of(drawn_at(rep, 100, 1000));
    const auto calendar = std::find_if(wide.begin(), wide.end(), [](const std::string& l) {
        return l.starts_with("Questions a day");
    });
    ASSERT_NE(calendar, wide.end());
    EXPECT_LE(calendar - wide.begin(), 35);
    for (auto l = wide.begin(); l != calendar; ++l) EXPECT_LE(columns_in(*l), 100u) << *l;
    for (const char* part : {"Fluent facts     : + 25.4% (43 of 169)", "Days in a row    : 12 days",
                             "Facts due today  : 40", "Speed: median of right answers a week"})
        EXPECT_NE(std::find_if(wide.begin(), calendar,
                               [&](const std::string& l) { return l.starts_with(part); }),
                  calendar)
            << part;
    for (const std::size_t width : {60u, 80u, 100u}) {
        SCOPED_TRACE(width);
        const std::string out = drawn_at(rep, width, 1000);
        for (const std::string& l : lines_of(out)) EXPECT_LE(columns_in(l), width) << l;
        EXPECT_EQ(out.find("e+"), std::string::npos);
        EXPECT_NE(out.find("125.21s"), std::string::npos);
        EXPECT_NE(out.find("83.3%"), std::string::npos);
    }
}

// Through the pager at a terminal when longer than the screen; written as it is elsewhere, or
// when it fits, or when no pager runs.
TEST(ProgressReport, ALongReportGoesThroughThePagerAtATerminal) {
    const ProgressReport rep = full_report();
    struct Case {
        bool terminal, pager;
        std::size_t rows;
        bool paged;
    };
    for (const Case& c : {Case{true, true, 35, true}, Case{true, true, 1000, false},
                          Case{true, false, 35, false}, Case{false, true, 35, false}}) {
        ScreenHarness h;
        h.console.at_terminal = c.terminal;
        h.console.pager = c.pager;
        if (c.terminal) h.console.size = Console::Size{100, c.rows};
        Screen sc = h.app.screen();
        show_progress_report(sc, rep);
        const std::string out = h.console.take();
        EXPECT_EQ(h.console.paged.size(), c.paged ? 1u : 0u);
        EXPECT_EQ(out.empty(), c.paged);
        if (c.paged) {
            EXPECT_NE(h.console.paged[0].find("Progress\n"), std::string::npos);
        }
    }
}

// Each day's shade in its weekday's row: 2026-03-04 was a Wednesday. Month names over the
// weeks their first day falls in.
TEST(ProgressReport, TheCalendarsDaysStandInTheirWeekdaysRows) {
    ProgressReport rep = plain_report();
    rep.today = day_number(2026, 3, 5);
    rep.calendar.clear();
    for (std::int64_t d = rep.today - calendar_days + 1; d <= rep.today; ++d)
        rep.calendar.push_back({d, 0, d == day_number(2026, 3, 4) ? 10 : 0});
    const std::vector<std::string> out = lines_of(drawn(rep));
    const auto head = std::find_if(out.begin(), out.end(), [](const std::string& l) {
        return l.starts_with("Questions a day");
    });
    ASSERT_LT(head + 9, out.end());
    EXPECT_EQ(head[1], "        Jan Feb Mar");
    for (int row = 0; row < 7; ++row) {
        const std::string& line = head[2 + row];
        EXPECT_EQ(line.find("\u2588") != std::string::npos, row == 2) << line;
    }
    EXPECT_EQ(head[4],
              "  Wed \u00b7\u00b7\u00b7\u00b7\u00b7\u00b7\u00b7\u00b7\u00b7\u00b7\u00b7\u2588");
}

// The slowest list names the expected answer after a wrong answer only.
TEST(ProgressReport, TheExpectedAnswerFollowsAWrongAnswerOnly) {
    ProgressReport rep = plain_report();
    rep.slowest = {{"7 + 8 = ?? ", "14", std::string("15"), false, 3.0, rep.today, 1, 3.0},
                   {"6 x 7 = ?? ", "42", std::string("42"), true, 2.5, rep.today, 2, 2.25}};
    const std::string out = drawn(rep);
    EXPECT_NE(out.find("    3.00s  7 + 8 = 14 (15)  1 time"), std::string::npos) << out;
    EXPECT_NE(out.find("    2.50s  6 x 7 = 42  2 times, median 2.25s"), std::string::npos) << out;
    EXPECT_EQ(out.find("42 (42)"), std::string::npos) << out;
}

}  // namespace
}  // namespace numbrook::testing
