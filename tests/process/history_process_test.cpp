// The built program's history: games played through a pipe show up in `numbrook stats` and
// in its JSON document.
#include <gtest/gtest.h>

#include "numbrook/records/default_data.hpp"
#include "numbrook/text/json.hpp"
#include "process/process_support.hpp"
#include "support/doubles.hpp"

namespace numbrook::testing {
namespace {

TEST(HistoryProcess, TwoGamesPlayedInAFreshFolderShowInStatsAndItsJson) {
    TempDir dir;
    dir.write("data/user_data.txt", test_profile);
    std::string settings(default_setting_json());
    settings.replace(settings.find("1.5"), 3, "0");  // no pause after the last round
    dir.write("data/setting.json", settings);
    // Three rounds of 4 + 4 answered 8, 8, 9; Next Game and its two pauses; the same game
    // again answered 9, 8, 8; back, exit and confirm.
    const ProcessResult game = run_program(
        dir.path(), "s\n2\n4\n4\nq1 3\ns\n8\n8\n9\nn\n\n\ns\n9\n8\n8\nn\n\n\nx\nx\n1\n");
    ASSERT_EQ(game.status, 0) << game.output;
    EXPECT_EQ(game.output.find("[Error]"), std::string::npos) << game.output;
    ASSERT_TRUE(dir.exists("data/history.sqlite3"));

    const ProcessResult report = run_program(dir.path(), {"stats"}, "");
    EXPECT_EQ(report.status, 0);
    EXPECT_EQ(report.error, "");
    for (const char* part : {"Games played     : 2\n", "Questions played : 6 (4 right, 66.7%)\n",
                             "  3 rounds, 4 - 4, +, normal: 2 games\n", "      2x  4 + 4 = ?? 8\n"})
        EXPECT_NE(report.output.find(part), std::string::npos) << part << "\n" << report.output;
    EXPECT_EQ(report.output.find('\x1b'), std::string::npos);  // a pipe is no terminal

    const ProcessResult json = run_program(dir.path(), {"stats", "--json"}, "");
    EXPECT_EQ(json.status, 0);
    EXPECT_EQ(json.error, "");
    const Result<JsonValue> doc = parse_json(json.output);
    ASSERT_TRUE(doc) << doc.reason() << "\n" << json.output;
    const auto whole = [&doc](const char* key) {
        const JsonValue* v = doc->find(key);
        return v != nullptr && v->kind == JsonValue::Kind::Whole ? whole_text(v->whole) : "-";
    };
    EXPECT_EQ(whole("games"), "2");
    EXPECT_EQ(whole("questions"), "6");
    EXPECT_EQ(whole("right"), "4");
    const JsonValue* trend = doc->find("trend");
    ASSERT_NE(trend, nullptr);
    EXPECT_EQ(trend->array.size(), 2u);
    EXPECT_NE(json.output.find("\"most_missed\": [{\"question\": \"4 + 4 = ?? \", \"expected\": "
                               "\"8\", \"misses\": 2}]"),
              std::string::npos)
        << json.output;
}

}  // namespace
}  // namespace numbrook::testing
