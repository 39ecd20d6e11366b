// The report's JSON is RFC 8259 JSON whatever the history holds: a number that is no finite
// number (a history another program wrote) is null.
#include "numbrook/records/report_json.hpp"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <limits>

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

}  // namespace
}  // namespace numbrook
