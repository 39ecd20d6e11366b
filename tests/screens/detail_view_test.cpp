// The detail view of a finished game: the Time and Q&A views, paging and view switching.
#include "numbrook/screens/detail_view.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "numbrook/game/results.hpp"
#include "support/doubles.hpp"
#include "support/transcript.hpp"

namespace numbrook::testing {
namespace {

// A game of 100 s and n rounds: round r took r.25 s (so r.25 % of the game) and asked "r + 1";
// odd rounds were answered right, even ones with 0. The fastest round is round 1, the
// slowest round n and the median round (n + 1) / 2.
struct Detail : ScreenHarness {
    using ScreenHarness::ScreenHarness;
    void game(int n) {
        GameRecord& rec = app.record;
        rec = GameRecord{};
        rec.setup.noround = Whole(n);
        for (int r = 1; r <= n; ++r) {
            const std::string right = std::to_string(r + 1);
            rec.rounds.push_back({std::to_string(r) + " + 1 = ?? ", r % 2 ? right : "0", right,
                                  r % 2 == 1, 0.0, r + 0.25});
        }
        rec.end = 100.0;
    }
    std::string show(std::vector<std::string> input) {
        console.feed(std::move(input));
        detail_view(app, compute_results(app.record, 5));
        EXPECT_TRUE(console.input.empty()) << "input left over";
        return console.take();
    }
};

std::string label(int r) {
    return "(" + std::to_string(r) + (r < 10 ? ")  " : ") ");
}
std::string time_row(int r, const std::string& mark = "") {
    return label(r) + std::to_string(r) + ".25s (" + std::to_string(r) + ".25%) " + mark;
}
std::vector<std::string> qna_rows(int r) {
    const std::string right = std::to_string(r + 1);
    return {label(r) + "|  " + std::to_string(r) + " + 1 = ?? ",
            (r % 2 ? right : "0") + " | " + right + "  [ " + (r % 2 ? "Correct" : "Wrong") + " ]",
            ""};
}

const std::string exit_mark = "(x,-)";
const std::string invaild = "[Error] Invaild Input\n";
const std::string out_of_range = "[Error] Out of range\n";

// One drawing without colour of a game of 3, 10 or 25 rounds. Time view: rows of 10 rounds
// with the marks of rounds 1, n and the median (n + 1) / 2; Q&A view: 5 rounds.
std::string screen(bool time, int page, int total, int rounds, const std::string& count,
                   const std::string& typed) {
    std::string s = lines({"",
                           (time ? "Time info" : "Question & Answer Info") +
                               std::string(time ? 29 : 16, ' ') + exit_mark,
                           RULE});
    const int size = time ? 10 : 5;
    for (int r = size * (page - 1) + 1; r <= size * page; ++r) {
        if (r > rounds) {
            s += "\n";
        } else if (time) {
            s += time_row(r, r == 1                  ? "Min Time"
                             : r == rounds           ? "Max Time"
                             : r == (rounds + 1) / 2 ? "Med Time"
                                                     : "") +
                 "\n";
        } else {
            for (const auto& l : qna_rows(r)) s += l + "\n";
        }
    }
    // The average of r.25 for r = 1..n, with 3 significant digits.
    const std::string average = rounds == 25 ? "13.2" : rounds == 10 ? "5.75" : "2.25";
    if (time) s += lines({"", "Avg Time : " + average + "s"});
    return s + lines({"",
                      "(-) < Page " + std::to_string(page) + " / " + std::to_string(total) +
                          " > (+) | " + count + " Items",
                      std::string("(c) - Change View  [ ") + (time ? "Time" : "Q&A") + " ]", RULE,
                      ">> " + typed});
}

TEST(DetailView, OneRoundGameInColour) {
    // Round 1 is minimum, maximum and median at once: "Min Time".
    struct Case {
        std::string typed, verdict, colour;
    };
    for (const Case& c : {Case{"2", "Correct", "46"}, Case{"5", "Wrong", "196"}}) {
        SCOPED_TRACE(c.verdict);
        Detail h(true);
        h.game(1);
        h.app.record.rounds[0].typed = c.typed;
        h.app.record.rounds[0].right = c.verdict == "Correct";
        const std::string title_end = "\x1b[38;5;15m\x1b[48;5;196m(x,-)\x1b[0m";
        const std::string bar = fg256("8", "|");
        std::string expected =
            lines({"",
                   "Time info" + std::string(29, ' ') + title_end,
                   RULE,
                   "(1)  1.25s " + fg256("8", "(1.25%)") + " Min Time",
                   "",
                   "",
                   "",
                   "",
                   "",
                   "",
                   "",
                   "",
                   "",
                   "",
                   "Avg Time : 1.25s",
                   "",
                   "(-) < Page 1 / 1 > (+) | 1 Items",
                   "(c) - Change View  [ Time ]",
                   RULE,
                   ">> c"}) +
            lines({"", "Question & Answer Info" + std::string(16, ' ') + title_end, RULE,
                   "(1)  " + bar + "  1 + 1 = ?? ",
                   c.typed + " " + bar + " 2  [ " + fg256(c.colour, c.verdict) + " ]", "", "", "",
                   "", "", "", "(-) < Page 1 / 1 > (+) | 1 Items", "(c) - Change View  [ Q&A ]",
                   RULE, ">> x"});
        EXPECT_TRANSCRIPT(expected, h.show({"c", "x"}));
    }
}

TEST(DetailView, TwentyFiveRoundsPagesAndViewSwitch) {
    Detail h;
    h.game(25);
    const std::string n = "25";
    // Time page 3 -> Q&A page 3; Q&A page 5 -> Time clamped to its page 3.
    const std::string out = h.show({"-", ">>", "+", "c", ">>", "c", "c", "p 1", "c", "p 2", "x"});
    EXPECT_TRANSCRIPT(screen(true, 1, 3, 25, n, "-") + out_of_range +
                          screen(true, 1, 3, 25, n, ">>") + screen(true, 3, 3, 25, n, "+") +
                          out_of_range + screen(true, 3, 3, 25, n, "c") +
                          screen(false, 3, 5, 25, n, ">>") + screen(false, 5, 5, 25, n, "c") +
                          screen(true, 3, 3, 25, n, "c") + screen(false, 3, 5, 25, n, "p 1") +
                          screen(false, 1, 5, 25, n, "c") + screen(true, 1, 3, 25, n, "p 2") +
                          screen(true, 2, 3, 25, n, "x"),
                      out);
    // Labels line up: (9) with two spaces, (10) with one; page 3 ends in five empty lines;
    // Q&A page 3 holds rounds 11 to 15.
    EXPECT_NE(out.find("\n(9)  9.25s (9.25%) \n(10) 10.25s (10.25%) \n"), std::string::npos);
    EXPECT_NE(out.find("\n(25) 25.25s (25.25%) Max Time\n\n\n\n\n\n\nAvg Time"), std::string::npos);
    EXPECT_NE(out.find("\n(11) |  11 + 1 = ?? \n12 | 12  [ Correct ]\n"), std::string::npos);
    // Opening the view again starts in the Time view on page 1.
    EXPECT_TRANSCRIPT(screen(true, 1, 3, 25, n, "/"), h.show({"/"}));
}

TEST(DetailView, RoundCountTypedWithLeadingZero) {
    Detail h;
    h.game(10);
    h.app.record.setup.noround = std::string("010");
    EXPECT_TRANSCRIPT(
        screen(true, 1, 1, 10, "010", "+") + out_of_range + screen(true, 1, 1, 10, "010", "c") +
            screen(false, 1, 2, 10, "010", ">>") + screen(false, 2, 2, 10, "010", "x"),
        h.show({"+", "c", ">>", "x"}));
}

TEST(DetailView, PagesOverTheRoundCountOfTheSetup) {
    // A slot of a round that the record does not hold is an empty line.
    Detail h;
    h.game(10);
    h.app.record.setup.noround = Whole(12);
    EXPECT_TRANSCRIPT(screen(true, 1, 2, 10, "12", "+") + screen(true, 2, 2, 10, "12", "c") +
                          screen(false, 2, 3, 10, "12", "+") + screen(false, 3, 3, 10, "12", "x"),
                      h.show({"+", "c", "+", "x"}));
}

TEST(DetailView, MarksWhereRoundsCoincide) {
    // A round that is both the slowest and the median is marked "Max Time"; one that is both
    // the fastest and the median "Min Time". The median of 4 rounds is the lower middle one.
    struct Case {
        std::vector<int> seconds;        // of rounds 1 to 4, in a game of 100 s
        std::vector<std::string> marks;  // of rounds 1 to 4
    };
    const std::vector<Case> cases = {
        {{1, 4, 2, 3}, {"Min Time", "Max Time", "Med Time", ""}},
        {{2, 3, 3, 1}, {"Med Time", "Max Time", "", "Min Time"}},
        {{3, 3, 1, 3}, {"Max Time", "", "Min Time", ""}},
        {{2, 1, 1, 3}, {"", "Min Time", "", "Max Time"}},
        {{2, 2, 2, 2}, {"Min Time", "", "", ""}},
    };
    for (const auto& c : cases) {
        Detail h;
        h.game(4);
        for (std::size_t i = 0; i < 4; ++i) h.app.record.rounds[i].end = c.seconds[i];
        const std::string out = h.show({"x"});
        for (int r = 1; r <= 4; ++r) {
            const std::string t = std::to_string(c.seconds[r - 1]) + ".0";
            EXPECT_NE(out.find("\n" + label(r) + t + "s (" + t + "%) " + c.marks[r - 1] + "\n"),
                      std::string::npos)
                << "round " << r << " of case " << &c - cases.data();
        }
    }
}

TEST(DetailView, LinesThatAreNoCommand) {
    struct Case {
        std::string line, message;
    };
    const std::vector<Case> cases = {
        {"X", invaild},      {" x", invaild},
        {"C", invaild},      {"", invaild},
        {"-", out_of_range}, {"p 0", out_of_range},
        {"d", invaild},      {"p", "[Error] Invalid Input\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("\"" + c.line + "\"");
        Detail h;
        h.game(3);
        EXPECT_TRANSCRIPT(
            screen(true, 1, 1, 3, "3", c.line) + c.message + screen(true, 1, 1, 3, "3", "x"),
            h.show({c.line, "x"}));
    }
}

}  // namespace
}  // namespace numbrook::testing
