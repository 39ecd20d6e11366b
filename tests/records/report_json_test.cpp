// The report's JSON is RFC 8259 JSON whatever the history holds: a number that is no finite
// number (a history another program wrote) is null.
#include "numbrook/records/report_json.hpp"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <regex>
#include <string>
#include <vector>

namespace numbrook {
namespace {

TEST(ReportJson, NumbersThatAreNotFiniteAreNull) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    ProgressReport rep;
    rep.today = 20000;
    rep.games = 1;
    rep.questions = 3;
    rep.right = 2;
    rep.by_operation = {{"+", 0, 3, 2, inf, nan}};
    rep.trend = {{20000, nan}, {20000, 1.5}};
    SetupBests b;
    b.setup = {"3", "1", "9", "+", "normal"};
    b.games = 1;
    b.fastest_median = -inf;
    b.fastest_day = 20000;
    b.best_accuracy = nan;
    b.best_accuracy_day = 20000;
    rep.bests = {b};
    rep.slowest = {{"1 + 1 = ?? ", "2", std::string("2"), true, inf, 20000, 1, inf}};
    const std::string json = report_json(rep);
    for (const char* word : {"NaN", "Infinity", "inf", "nan"})
        EXPECT_EQ(json.find(word), std::string::npos) << word << "\n" << json;
    // What a strict reader takes: no NaN or Infinity allowed.
    rapidjson::Document doc;
    doc.Parse(json.c_str(), json.size());
    ASSERT_FALSE(doc.HasParseError()) << json;
    EXPECT_TRUE(doc["by_operation"][0]["median_seconds"].IsNull());
    EXPECT_TRUE(doc["by_operation"][0]["right_median_seconds"].IsNull());
    EXPECT_EQ(doc["by_operation"][0]["accuracy"].GetDouble(), 200.0 / 3);
    EXPECT_TRUE(doc["trend"][0]["median_seconds"].IsNull());
    EXPECT_EQ(doc["trend"][1]["median_seconds"].GetDouble(), 1.5);
    EXPECT_TRUE(doc["personal_bests"][0]["fastest_median_seconds"].IsNull());
    EXPECT_TRUE(doc["personal_bests"][0]["best_accuracy"].IsNull());
    EXPECT_TRUE(doc["slowest"][0]["seconds"].IsNull());
}

// Every figure of the report in its key, percentages as percentages; every key of the document
// named in the manual page.
TEST(ReportJson, EveryFigureHasItsKeyInTheManualPage) {
    ProgressReport rep;
    rep.today = 20000;
    rep.games = 5;
    rep.sessions = {3, 1, 1};
    rep.coach_sessions = 1;
    rep.sprint_sessions = 1;
    rep.questions = 5;
    rep.right = 4;
    rep.streak = 3;
    rep.facts_due = 2;
    rep.calendar = {{20000, 5, 5}};
    rep.by_operation = {{"x", 0, 4, 3, 1.5, 1.25}};
    rep.by_digits = {{"", 1, 4, 3, 1.5, 1.25}};
    rep.trend = {{20000, 1.25}};
    rep.stretch = SpeedStretch::Week;
    rep.speed = {{"x", {{19995, 1.25, 3}, {20002, std::nullopt, 0}}}};
    FluencyMap m;
    m.operation = "x";
    m.rows = {2, 3};
    m.columns = {2, 3};
    m.cells = {Fluency::Fluent, Fluency::RightButSlow, Fluency::MissedLately, Fluency::NotMet};
    m.facts = {{"2", "2", Fluency::Fluent},
               {"2", "3", Fluency::RightButSlow},
               {"3", "2", Fluency::MissedLately}};
    m.fluent = 1;
    m.beyond_met = 7;
    rep.fluency = {m};
    SetupBests b;
    b.setup = {"120", "", "", "x", "sprint"};
    b.kind = SessionKind::Sprint;
    b.games = 1;
    b.best_score = 20;
    b.best_score_day = 20000;
    b.scores = {{20000, 20}};
    rep.bests = {b};
    rep.slowest = {{"2 x 3 = ?? ", "6", std::string("6"), true, 2.5, 20000, 2, 2.0}};
    rep.most_missed = {{"3 x 2 = ?? ", std::string("6"), 1}};
    const std::string json = report_json(rep);
    rapidjson::Document doc;
    doc.Parse(json.c_str(), json.size());
    ASSERT_FALSE(doc.HasParseError()) << json;
    EXPECT_EQ(doc["accuracy"].GetDouble(), 80.0);
    EXPECT_EQ(doc["by_operation"][0]["accuracy"].GetDouble(), 75.0);
    EXPECT_EQ(doc["by_operation"][0]["right_median_seconds"].GetDouble(), 1.25);
    EXPECT_EQ(doc["sessions_by_kind"]["sprint"].GetInt(), 1);
    EXPECT_EQ(doc["coach_sessions"].GetInt(), 1);
    EXPECT_EQ(doc["streak_days"].GetInt(), 3);
    EXPECT_EQ(doc["facts_due_today"].GetInt(), 2);
    EXPECT_STREQ(doc["speed"]["stretch"].GetString(), "week");
    EXPECT_TRUE(doc["speed"]["series"][0]["points"][1]["median_seconds"].IsNull());
    EXPECT_EQ(doc["fluency"][0]["fluent_share"].GetDouble(), 25.0);
    EXPECT_EQ(doc["fluency"][0]["map_facts"].GetInt(), 4);
    EXPECT_STREQ(doc["fluency"][0]["facts"][2]["state"].GetString(), "missed");
    EXPECT_EQ(doc["personal_bests"][0]["best_score"].GetInt(), 20);
    EXPECT_STREQ(doc["personal_bests"][0]["kind"].GetString(), "sprint");
    EXPECT_EQ(doc["slowest"][0]["answers"].GetInt(), 2);

    std::ifstream page(std::string(NUMBROOK_SOURCE_DIR) + "/doc/numbrook.6");
    const std::string manual((std::istreambuf_iterator<char>(page)), {});
    ASSERT_FALSE(manual.empty());
    std::vector<std::string> keys;
    const std::function<void(const rapidjson::Value&)> walk = [&](const rapidjson::Value& v) {
        if (v.IsObject())
            for (const auto& member : v.GetObject()) {
                keys.emplace_back(member.name.GetString());
                walk(member.value);
            }
        if (v.IsArray())
            for (const auto& item : v.GetArray()) walk(item);
    };
    walk(doc);
    for (const std::string& key : keys) {
        // As the page sets it: a word of a .B or .BR line.
        EXPECT_TRUE(std::regex_search(
            manual, std::regex("\\n\\.BR? ([^\\n]* )?\"?" + key + "\"?( |\\n|,)")))
            << key;
    }
}

}  // namespace
}  // namespace numbrook
