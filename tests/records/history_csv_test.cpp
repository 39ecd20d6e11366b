// The history as CSV: every cell shown as the text report shows it (control characters as
// U+FFFD), no cell a spreadsheet would take for a formula, and rows that end as soon as the
// output is gone.
#include "numbrook/records/history_csv.hpp"

#include <gtest/gtest.h>

#include "numbrook/platform/disk_files.hpp"
#include "support/doubles.hpp"
#include "support/history_fixture.hpp"
#include "support/outcome.hpp"

namespace numbrook::testing {
namespace {

std::string csv_cell(std::string_view text) {
    std::string out;
    append_csv_cell(out, text);
    return out;
}

TEST(HistoryCsv, CellsAreSafeForATerminalAndASpreadsheet) {
    struct Case {
        std::string text, cell;
    };
    const Case cases[] = {
        {"42", "42"},
        {"-12", "-12"},  // a negative answer stays a number
        {"+3.5", "+3.5"},
        {"-0.25", "-0.25"},
        {"=cmd|' /C calc'!A0", "'=cmd|' /C calc'!A0"},
        {"+SUM(A1)", "'+SUM(A1)"},
        {"@cmd", "'@cmd"},
        {"-1+2", "'-1+2"},
        {"-", "'-"},
        {"+", "'+"},
        {"-.5", "'-.5"},
        {"1.", "1."},  // no formula: left as it is
        {"=a,b", "\"'=a,b\""},
        {"say \"hi\"", "\"say \"\"hi\"\"\""},
        {"a,b", "\"a,b\""},
        {"", ""},
        // Control characters, line breaks and tabs included, show as U+FFFD, so a cell
        // never begins with a tab or a carriage return.
        {"\x1b]0;title\x07", "\uFFFD]0;title\uFFFD"},
        {"\x1b[2J", "\uFFFD[2J"},
        {"\xc2\x9b"
         "2J",
         "\uFFFD"
         "2J"},  // C1 CSI, as UTF-8
        {"\x9b"
         "2J",
         "\uFFFD"
         "2J"},  // a raw 0x9B byte is no UTF-8
        {"\t=1+1", "\uFFFD=1+1"},
        {"\r=1+1", "\uFFFD=1+1"},
        {"a\r\nb", "a\uFFFD\uFFFDb"},
        {"\xc3\xb7", "\xc3\xb7"},
    };
    for (const Case& c : cases) EXPECT_EQ(csv_cell(c.text), c.cell) << c.text;
}

// A history of one game of `rounds` rounds, each answered `typed`.
std::unique_ptr<History> csv_history(DiskFiles& files, std::size_t rounds,
                                     const std::vector<std::string>& typed) {
    std::unique_ptr<History> h = History::open(files, HistoryAccess::Record).history;
    EXPECT_NE(h, nullptr);
    HistorySession s = fixture_sessions()[0];
    s.rounds.clear();
    for (std::size_t i = 0; i < rounds; ++i)
        s.rounds.push_back(
            fixture_round("12 - 20 = ?? ", typed[i % typed.size()].c_str(), "-8", 1.5));
    EXPECT_EQ(outcome(h->add(s)), "ok");
    return h;
}

TEST(HistoryCsv, TypedAnswersCannotReachTheTerminalOrASpreadsheet) {
    TempDir dir;
    dir.write("data/.keep", "");
    DiskFiles files(dir.path());
    const std::unique_ptr<History> h = csv_history(
        files, 4, {"-8", "\x1b[2J\x1b]0;pwned\x07", "=cmd|' /C calc'!A0", "@SUM(1+1)*cmd"});
    std::string csv;
    ASSERT_EQ(outcome(history_csv(*h, std::nullopt,
                                  [&csv](std::string_view t) {
                                      csv += t;
                                      return true;
                                  })),
              "ok");
    const std::string row = "1,classic,2026-03-02,1772445600,0,";
    EXPECT_EQ(csv, std::string(history_csv_header) +                       //
                       row + "1,12 - 20 = ?? ,'-,12,20,-8,-8,1,1.5\r\n" +  //
                       row + "2,12 - 20 = ?? ,'-,12,20,\uFFFD[2J\uFFFD]0;pwned\uFFFD,-8,0,1.5\r\n" +
                       row + "3,12 - 20 = ?? ,'-,12,20,'=cmd|' /C calc'!A0,-8,0,1.5\r\n" +  //
                       row + "4,12 - 20 = ?? ,'-,12,20,'@SUM(1+1)*cmd,-8,0,1.5\r\n");
}

TEST(HistoryCsv, RowsEndWhenTheOutputIsGone) {
    TempDir dir;
    dir.write("data/.keep", "");
    DiskFiles files(dir.path());
    // About 200 KiB of rows: several pieces of output.
    const std::unique_ptr<History> h = csv_history(files, 4000, {"-8"});
    std::size_t pieces = 0;
    ASSERT_EQ(outcome(history_csv(*h, std::nullopt,
                                  [&pieces](std::string_view) {
                                      ++pieces;
                                      return true;
                                  })),
              "ok");
    EXPECT_GT(pieces, 2u);
    std::size_t after_gone = 0;
    ASSERT_EQ(outcome(history_csv(*h, std::nullopt,
                                  [&after_gone](std::string_view) {
                                      ++after_gone;
                                      return false;
                                  })),
              "ok");
    EXPECT_EQ(after_gone, 1u);
}

}  // namespace
}  // namespace numbrook::testing
