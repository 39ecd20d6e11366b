#include "numbrook/screens/country_selector.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/country_lists.hpp"
#include "support/doubles.hpp"
#include "support/transcript.hpp"

namespace numbrook {
namespace {

using testing::code_of;
using testing::country_json;
using testing::FaultyFiles;
using testing::lines;
using testing::MemoryFiles;
using testing::name_of;
using testing::ScriptedConsole;

const std::string account_title =
    "Select your country                   \x1b[38;5;15m\x1b[48;5;196m(x,-)\x1b[0m";

// One drawing of the list, page given for a list of n countries (as country_json makes),
// ending with the prompt and the typed line.
std::string list_screen(bool account, long page, long n, const std::string& typed) {
    long total = n / 10 + (n % 10 ? 1 : 0);
    std::string s = lines({"", account ? account_title : "Select your country", RULE});
    if (page >= 1) {
        for (long k = 0; k < 10; ++k) {
            long i = 10 * (page - 1) + k;
            std::string row;
            if (i < n) {
                row = std::string("(").append(std::to_string(k)).append(") ");
                row.append(code_of(static_cast<int>(i))).append(" ");
                row.append(name_of(static_cast<int>(i)));
            }
            s += row + "\n";
        }
    }
    return s + lines({"",
                      "(-) < Page " + std::to_string(page) + " / " + std::to_string(total) +
                          " > (+) | " + std::to_string(n) + " Items",
                      RULE, ">> " + typed});
}

std::string confirm(const std::string& name, const std::string& answer) {
    return lines(
        {"Are you sure you want this country? ( " + name + " ) ( Yes 1 | No 0 ) : " + answer});
}

const std::string invaild = "[Error] Invaild Input\n";
const std::string selector_invalid = "[Error] Invalid Input\n";
const std::string out_of_range = "[Error] Out of range\n";

struct SelectorFixture : ::testing::Test {
    MemoryFiles disk;
    FaultyFiles files{disk};
    ScriptedConsole console;
    Settings setting = default_settings("/tmp");
    Palette pal = change_col(setting);
    Screen screen{console, setting, pal};

    SelectorFixture() { console.echo = true; }
    void list_of(int n) { disk.put("data/country.json", country_json(n)); }
    std::optional<std::string> run(int mode, std::vector<std::string> input) {
        console.feed(std::move(input));
        auto got = country_selector(mode == 1 ? CountryForm::Account : CountryForm::FirstRun,
                                    screen, files);
        EXPECT_TRUE(console.input.empty()) << "input left over";
        return got;
    }
};

TEST_F(SelectorFixture, LastPageOfTwoHundredFiveShowsFiveRowsAndFiveEmptyLines) {
    list_of(205);
    EXPECT_EQ(run(1, {">>", "7", "x"}), std::nullopt);
    EXPECT_TRANSCRIPT(list_screen(true, 1, 205, ">>") + list_screen(true, 21, 205, "7") + invaild +
                          list_screen(true, 21, 205, "x"),
                      console.output);
    EXPECT_NE(console.output.find("(4) C204 Country 204\n\n\n\n\n\n\n(-) < Page 21 / 21"),
              std::string::npos);
}

TEST_F(SelectorFixture, RowThreeOnPageTwoIsTheFourteenthCountry) {
    list_of(205);
    EXPECT_EQ(run(0, {"+", "3", "1"}), "Country 013");
    EXPECT_TRANSCRIPT(list_screen(false, 1, 205, "+") + list_screen(false, 2, 205, "3") +
                          confirm("Country 013", "1"),
                      console.output);
}

TEST_F(SelectorFixture, LinesThatChooseNoRow) {
    list_of(205);
    struct Case {
        std::string line, message;
    };
    const std::vector<Case> cases = {
        {"12", invaild},         {"10", invaild},           {"3a", invaild},
        {"", invaild},           {" 3", invaild},           {"abc", invaild},
        {"X", invaild},          {"+ ", invaild},           {"P 2", invaild},
        {"p", selector_invalid}, {"p x", selector_invalid}, {"p 22", out_of_range},
        {"-", out_of_range},     {"<", out_of_range},       {"99999999999999999999999", invaild},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("\"" + c.line + "\"");
        console.output.clear();
        EXPECT_EQ(run(1, {c.line, "x"}), std::nullopt);
        EXPECT_TRANSCRIPT(
            list_screen(true, 1, 205, c.line) + c.message + list_screen(true, 1, 205, "x"),
            console.output);
    }
}

TEST_F(SelectorFixture, FirstRunFormCannotBeLeft) {
    list_of(12);
    EXPECT_EQ(run(0, {"x", "/", "0", "y"}), "Country 000");
    EXPECT_TRANSCRIPT(list_screen(false, 1, 12, "x") + invaild + list_screen(false, 1, 12, "/") +
                          invaild + list_screen(false, 1, 12, "0") + confirm("Country 000", "y"),
                      console.output);
}

TEST_F(SelectorFixture, AccountFormLeavesAtOnceOnAnyPage) {
    list_of(205);
    for (std::string leave : {"x", "/"}) {
        SCOPED_TRACE(leave);
        console.output.clear();
        EXPECT_EQ(run(1, {"p 3", leave}), std::nullopt);
        EXPECT_TRANSCRIPT(list_screen(true, 1, 205, "p 3") + list_screen(true, 3, 205, leave),
                          console.output);
    }
}

TEST_F(SelectorFixture, DecliningKeepsThePage) {
    list_of(205);
    EXPECT_EQ(run(1, {"+", "4", "n", "9", "0", "x"}), std::nullopt);
    EXPECT_TRANSCRIPT(list_screen(true, 1, 205, "+") + list_screen(true, 2, 205, "4") +
                          confirm("Country 014", "n") + list_screen(true, 2, 205, "9") +
                          confirm("Country 019", "0") + list_screen(true, 2, 205, "x"),
                      console.output);
}

TEST_F(SelectorFixture, OtherConfirmationAnswersAskAgain) {
    list_of(205);
    EXPECT_EQ(run(1, {"5", "2", "Y", "", " 1", "yes", "y"}), "Country 005");
    const std::string ask =
        "Are you sure you want this country? ( Country 005 ) ( Yes 1 | No 0 ) : ";
    EXPECT_TRANSCRIPT(
        list_screen(true, 1, 205, "5") +
            lines({ask + "2", "[Error] Invalid Input", ask + "Y", "[Error] Invalid Input", ask,
                   "[Error] Invalid Input", ask + " 1", "[Error] Invalid Input", ask + "yes",
                   "[Error] Invalid Input", ask + "y"}),
        console.output);
}

TEST_F(SelectorFixture, EmptyListGoesBelowPageZeroAndClimbsBack) {
    disk.put("data/country.json", "[]");
    EXPECT_EQ(run(1, {"-", "-", "+", "0", "+", "+", ">>", "-", "<<", "x"}), std::nullopt);
    EXPECT_TRANSCRIPT(list_screen(true, 0, 0, "-") + list_screen(true, -1, 0, "-") +
                          list_screen(true, -2, 0, "+") + list_screen(true, -1, 0, "0") + invaild +
                          list_screen(true, -1, 0, "+") + list_screen(true, 0, 0, "+") +
                          out_of_range + list_screen(true, 0, 0, ">>") +
                          list_screen(true, 0, 0, "-") + list_screen(true, -1, 0, "<<") +
                          list_screen(true, 0, 0, "x"),
                      console.output);
}

TEST_F(SelectorFixture, FirstRunFormOnAnEmptyListGoesOnWithUnknown) {
    for (std::string content : {"[]", "[{\"code\": \"XX\"}, 1, []]"}) {
        SCOPED_TRACE(content);
        disk.put("data/country.json", content);
        console.output.clear();
        EXPECT_EQ(run(0, {}), "Unknown");
        EXPECT_EQ(console.output,
                  "[Error] data/country.json lists no country; your country is set to Unknown\n");
    }
}

TEST_F(SelectorFixture, MissingListIsShownEmpty) {
    EXPECT_EQ(run(1, {"+", "x"}), std::nullopt);
    const std::string error =
        "[Error] data/country.json could not be read (No such file or directory); the list is "
        "shown empty\n";
    EXPECT_TRANSCRIPT(
        error + list_screen(true, 0, 0, "+") + out_of_range + error + list_screen(true, 0, 0, "x"),
        console.output);
    console.output.clear();
    EXPECT_EQ(run(0, {}), "Unknown");
    EXPECT_EQ(console.output,
              "[Error] data/country.json could not be read (No such file or directory); your "
              "country is set to Unknown\n");
}

TEST_F(SelectorFixture, UnusableListsAreReportedByName) {
    struct Case {
        std::string content, reason;
    };
    const std::vector<Case> cases = {
        {"{\"name\": \"x\", \"code\": \"y\"}", "is not a valid country list (not a JSON array)"},
        {"\"text\"", "is not a valid country list (not a JSON array)"},
        {"[{\"name\": \"A\", \"code\": \"B\"},",
         "is not a valid country list (byte 28: Invalid value.)"},
        {"[] x",
         "is not a valid country list (byte 3: The document root must not be followed "
         "by other values.)"},
        {"", "is not a valid country list (byte 0: The document is empty.)"},
        {std::string(1000000, '['), "is not a valid country list (nested too deeply)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.content);
        disk.put("data/country.json", c.content);
        console.output.clear();
        EXPECT_EQ(run(1, {"x"}), std::nullopt);
        EXPECT_TRANSCRIPT("[Error] data/country.json " + c.reason + "; the list is shown empty\n" +
                              list_screen(true, 0, 0, "x"),
                          console.output);
    }
}

TEST_F(SelectorFixture, FolderInPlaceOfTheListCannotBeRead) {
    disk.folders.insert("data/country.json");
    EXPECT_EQ(run(0, {}), "Unknown");
    EXPECT_EQ(console.output,
              "[Error] data/country.json could not be read (is a folder, not a file); your country "
              "is set "
              "to Unknown\n");
}

TEST_F(SelectorFixture, NamesAreShownAndReturnedAsRead) {
    disk.put("data/country.json",
             R"([{"name": "C\u00f4te d'Ivoire", "code": "CI"}, {"name": "日本", "code": "JP"}])");
    EXPECT_EQ(run(1, {"1", "1"}), "日本");
    EXPECT_NE(console.output.find("(0) CI Côte d'Ivoire\n(1) JP 日本\n"), std::string::npos);
}

}  // namespace
}  // namespace numbrook
