// The detail view of a finished game: the Time and Q&A views, paging and view switching.
#include "numbrook/screens/detail_view.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/doubles.hpp"
#include "support/transcript.hpp"

namespace numbrook::testing {
namespace {

// A game of n rounds: round r took r.25 s (r.5 % of the game) and asked "r + 1"; odd rounds
// were answered right, even ones with 0.
struct Detail : ScreenHarness {
    using ScreenHarness::ScreenHarness;
    void game(int n, std::vector<Whole> stat) {
        SessionRecord& rec = app.record;
        rec = SessionRecord{};
        app.config.noround = Whole(n);
        for (int r = 1; r <= n; ++r) {
            rec.timestorage.push_back(r + 0.25);
            rec.time_per_store.push_back(r + 0.5);
            rec.question_store.push_back(std::to_string(r) + " + 1 = ?? ");
            rec.input_answer.push_back(r % 2 ? std::to_string(r + 1) : "0");
            rec.correct_ans.push_back(std::to_string(r + 1));
            rec.check_storage.push_back(r % 2 ? "Correct" : "Wrong");
        }
        rec.round_stat = std::move(stat);
        rec.avgtime = 13.25;
    }
    std::string show(std::vector<std::string> input) {
        console.feed(std::move(input));
        detail_view(app);
        EXPECT_TRUE(console.input.empty()) << "input left over";
        return console.take();
    }
};

std::string label(int r) {
    return "(" + std::to_string(r) + (r < 10 ? ")  " : ") ");
}
std::string time_row(int r, const std::string& mark = "") {
    return label(r) + std::to_string(r) + ".25s (" + std::to_string(r) + ".5%) " + mark;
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

// One drawing without colour. Time view: rows of 10 rounds with the marks of round_stat
// {1, n, 13}; Q&A view: 5 rounds.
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
            s += time_row(r, r == 1        ? "Min Time"
                             : r == rounds ? "Max Time"
                             : r == 13     ? "Med Time"
                                           : "") +
                 "\n";
        } else {
            for (const auto& l : qna_rows(r)) s += l + "\n";
        }
    }
    if (time) s += lines({"", "Avg Time : 13.2s"});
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
        h.game(1, {1, 1, 1});
        h.app.record.input_answer[0] = c.typed;
        h.app.record.check_storage[0] = c.verdict;
        h.app.record.avgtime = 1.25;
        const std::string title_end = "\x1b[38;5;15m\x1b[48;5;196m(x,-)\x1b[0m";
        const std::string bar = fg256("8", "|");
        std::string expected =
            lines({"",
                   "Time info" + std::string(29, ' ') + title_end,
                   RULE,
                   "(1)  1.25s " + fg256("8", "(1.5%)") + " Min Time",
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
    h.game(25, {1, 25, 13});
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
    EXPECT_NE(out.find("\n(9)  9.25s (9.5%) \n(10) 10.25s (10.5%) \n"), std::string::npos);
    EXPECT_NE(out.find("\n(25) 25.25s (25.5%) Max Time\n\n\n\n\n\n\nAvg Time"), std::string::npos);
    EXPECT_NE(out.find("\n(11) |  11 + 1 = ?? \n12 | 12  [ Correct ]\n"), std::string::npos);
    // Opening the view again starts in the Time view on page 1.
    EXPECT_TRANSCRIPT(screen(true, 1, 3, 25, n, "/"), h.show({"/"}));
}

TEST(DetailView, RoundCountTypedWithLeadingZero) {
    Detail h;
    h.game(10, {1, 10, 13});
    h.app.config.noround = std::string("010");
    EXPECT_TRANSCRIPT(
        screen(true, 1, 1, 10, "010", "+") + out_of_range + screen(true, 1, 1, 10, "010", "c") +
            screen(false, 1, 2, 10, "010", ">>") + screen(false, 2, 2, 10, "010", "x"),
        h.show({"+", "c", ">>", "x"}));
}

TEST(DetailView, MarksWhereRoundsCoincide) {
    // round_stat holds the rounds of the minimum, maximum and median time.
    struct Case {
        std::vector<Whole> stat;
        std::vector<std::string> marks;  // of rounds 1 to 4
    };
    const std::vector<Case> cases = {
        {{1, 2, 3}, {"Min Time", "Max Time", "Med Time", ""}},
        {{4, 2, 2}, {"", "Max Time", "", "Min Time"}},
        {{3, 1, 3}, {"Max Time", "", "Min Time", ""}},
        {{2, 2, 2}, {"", "Min Time", "", ""}},
    };
    for (const auto& c : cases) {
        Detail h;
        h.game(4, c.stat);
        const std::string out = h.show({"x"});
        for (int r = 1; r <= 4; ++r)
            EXPECT_NE(out.find("\n" + time_row(r, c.marks[r - 1]) + "\n"), std::string::npos)
                << "round " << r << " of case " << &c - cases.data();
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
        h.game(3, {1, 3, 13});
        EXPECT_TRANSCRIPT(
            screen(true, 1, 1, 3, "3", c.line) + c.message + screen(true, 1, 1, 3, "3", "x"),
            h.show({c.line, "x"}));
    }
}

}  // namespace
}  // namespace numbrook::testing
