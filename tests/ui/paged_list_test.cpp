#include "numbrook/ui/paged_list.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/doubles.hpp"

namespace numbrook {
namespace {

using testing::ScriptedConsole;
using Rule = PagedList::PrevRule;
using Result = PagedList::Result;

struct PagingFixture : ::testing::Test {
    ScriptedConsole console;
    Settings setting = default_settings("/tmp");
    Palette pal = change_col(setting);
    Screen screen{console, setting, pal};
};

struct LayoutCase {
    long n, k, page;
    long total, shown_page, slots, start;
};

TEST(PagedListLayout, PageTotalsClampingAndSlots) {
    const std::vector<LayoutCase> cases = {
        {12, 6, 1, 2, 1, 6, 0},    {12, 6, 2, 2, 2, 6, 6},  // items 7 to 12
        {12, 5, 3, 3, 3, 5, 10},   // items 11 and 12, then three empty slots
        {10, 10, 1, 1, 1, 10, 0},  // exactly one page, not two
        {11, 10, 2, 2, 2, 10, 10}, {12, 6, 9, 2, 2, 6, 6},  // clamped to the last page
        {0, 10, 1, 0, 0, 0, -10},                           // empty list: page 0, no slots
        {3, 0, 1, 3, 1, 1, 0},  // page size below 1 is one item per page
        {3, -4, 3, 3, 3, 1, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("n=" + std::to_string(c.n) + " k=" + std::to_string(c.k) +
                     " page=" + std::to_string(c.page));
        PagedList p;
        p.set_page(c.page);
        p.layout(c.n, c.k);
        EXPECT_EQ(p.total(), c.total);
        EXPECT_EQ(p.page(), c.shown_page);
        EXPECT_EQ(p.slot_count(), c.slots);
        EXPECT_EQ(p.start(), c.start);
    }
}

TEST(PagedListLayout, NegativePagesKeepTheirNumberAndHaveNoSlots) {
    PagedList p;
    p.set_page(-3);
    p.layout(0, 10);
    EXPECT_EQ(p.page(), -3);
    EXPECT_EQ(p.slot_count(), 0);
    EXPECT_EQ(p.footer("0"), "(-) < Page -3 / 0 > (+) | 0 Items");
}

TEST(PagedListLayout, FooterNamesPageTotalAndCount) {
    PagedList p;
    p.layout(12, 5);
    EXPECT_EQ(p.footer("12"), "(-) < Page 1 / 3 > (+) | 12 Items");
}

TEST(PagedListLayout, PageSizeChangeKeepsThePageNumber) {
    PagedList p;
    p.layout(12, 6);
    p.set_page(2);
    p.layout(12, 6);
    p.layout(12, 4);
    EXPECT_EQ(p.page(), 2);
    EXPECT_EQ(p.total(), 3);
    EXPECT_EQ(p.start(), 4);  // items 5 to 8
}

struct CommandCase {
    long n, k, page;
    std::string line;
    Result result;
    long page_after;
    std::string output;
};

TEST_F(PagingFixture, CommandsTable) {
    const std::string out = "[Error] Out of range\n";
    const std::string invalid = "[Error] Invalid Input\n";
    const std::vector<CommandCase> cases = {
        {12, 6, 1, "+", Result::Moved, 2, ""},
        {12, 6, 1, ">", Result::Moved, 2, ""},
        {12, 6, 2, "+", Result::Refused, 2, out},
        {12, 6, 2, ">", Result::Refused, 2, out},
        {12, 6, 2, "-", Result::Moved, 1, ""},
        {12, 6, 2, "<", Result::Moved, 1, ""},
        {12, 6, 1, "-", Result::Refused, 1, out},
        {12, 6, 1, "<", Result::Refused, 1, out},
        {12, 6, 1, "p 2", Result::Moved, 2, ""},
        {12, 6, 1, "p 3", Result::Refused, 1, out},
        {12, 6, 2, "p 0", Result::Refused, 2, out},
        {12, 6, 2, "p -1", Result::Refused, 2, out},
        {30, 10, 1, "p 2 9", Result::Moved, 2, ""},
        {30, 10, 1, "p 3 ", Result::Moved, 3, ""},
        {30, 10, 1, "p 999999999999999999999", Result::Refused, 1, out},
        {30, 10, 2, "p", Result::Refused, 2, invalid},
        {30, 10, 2, "p ", Result::Refused, 2, invalid},
        {30, 10, 2, "p x", Result::Refused, 2, invalid},
        {30, 10, 2, "p  3", Result::Refused, 2, invalid},
        {30, 10, 2, "p 2.0", Result::Refused, 2, invalid},
        {30, 10, 1, " +", Result::NotPaging, 1, ""},
        {30, 10, 1, "+ ", Result::NotPaging, 1, ""},
        {30, 10, 1, "P 2", Result::NotPaging, 1, ""},
        {30, 10, 1, "pp 2", Result::NotPaging, 1, ""},
        {30, 10, 1, "", Result::NotPaging, 1, ""},
        {30, 10, 1, ">>", Result::Moved, 3, ""},
        {30, 10, 3, ">>", Result::Moved, 3, ""},  // on the last page: no message
        {30, 10, 3, "<<", Result::Moved, 1, ""},
        {30, 10, 1, "<<", Result::Moved, 1, ""},  // on page 1: no message
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("page " + std::to_string(c.page) + " line \"" + c.line + "\"");
        PagedList p;
        p.set_page(c.page);
        p.layout(c.n, c.k);
        console.take();
        EXPECT_EQ(p.command(c.line, screen), c.result);
        EXPECT_EQ(p.page(), c.page_after);
        EXPECT_EQ(console.take(), c.output);
    }
}

TEST_F(PagingFixture, EmptyListRefusesEverythingUnderTheAtOrBelowOneRule) {
    PagedList p(Rule::AtOrBelowOne);
    p.layout(0, 10);
    EXPECT_EQ(p.footer("0"), "(-) < Page 0 / 0 > (+) | 0 Items");
    for (std::string line : {"-", "<", "+", ">", "p 1"}) {
        SCOPED_TRACE(line);
        EXPECT_EQ(p.command(line, screen), Result::Refused);
        EXPECT_EQ(p.page(), 0);
        EXPECT_EQ(console.take(), "[Error] Out of range\n");
        p.layout(0, 10);
    }
}

TEST_F(PagingFixture, AtOrBelowOneRuleRefusesPreviousOnPageOne) {
    PagedList p(Rule::AtOrBelowOne);
    p.layout(25, 10);
    EXPECT_EQ(p.command("-", screen), Result::Refused);
    EXPECT_EQ(p.page(), 1);
}

TEST_F(PagingFixture, EmptyListUnderTheAtOneRuleGoesBelowZeroAndClimbsBack) {
    PagedList p(Rule::AtOne);
    auto step = [&](const std::string& line, Result r, long page, const std::string& output) {
        SCOPED_TRACE(line + " to page " + std::to_string(page));
        p.layout(0, 10);
        EXPECT_EQ(p.command(line, screen), r);
        p.layout(0, 10);
        EXPECT_EQ(p.page(), page);
        EXPECT_EQ(p.slot_count(), 0);
        EXPECT_EQ(console.take(), output);
    };
    step("-", Result::Moved, -1, "");
    step("<", Result::Moved, -2, "");
    EXPECT_EQ(p.footer("0"), "(-) < Page -2 / 0 > (+) | 0 Items");
    step("+", Result::Moved, -1, "");
    step(">", Result::Moved, 0, "");
    step("+", Result::Refused, 0, "[Error] Out of range\n");
    step("-", Result::Moved, -1, "");
    step(">>", Result::Moved, 0, "");
    step("-", Result::Moved, -1, "");
    step("<<", Result::Moved, 0, "");  // page 1, clamped back to 0 at the redraw
    step("p 1", Result::Refused, 0, "[Error] Out of range\n");
}

}  // namespace
}  // namespace numbrook
