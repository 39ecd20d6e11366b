// Saved-game files: both forms byte for byte, numbers versus typed texts, the texts of the
// time of saving and the default name.
#include "numbrook/records/saved_game.hpp"

#include <gtest/gtest.h>

#include <string>

#include "numbrook/text/json.hpp"
#include "support/example_game.hpp"

namespace numbrook {
namespace {

using testing::example_config;
using testing::example_json;
using testing::example_record;
using testing::example_text;
using testing::example_time;

TEST(SavedGame, ThreeRoundExampleInBothForms) {
    EXPECT_EQ(saved_game_text(example_record(), example_config(), example_time), example_text);
    EXPECT_EQ(saved_game_json(example_record(), example_config(), example_time), example_json);
    EXPECT_EQ(saved_game(SaveFormat::Txt, example_record(), example_config(), example_time),
              example_text);
    EXPECT_EQ(saved_game(SaveFormat::Json, example_record(), example_config(), example_time),
              example_json);
    EXPECT_STREQ(format_extension(SaveFormat::Txt), "txt");
    EXPECT_STREQ(format_extension(SaveFormat::Json), "json");
}

TEST(SavedGame, TimeTextsAndDefaultName) {
    struct Case {
        LocalTime t;
        std::string name, time;
    };
    for (const Case& c : {
             Case{example_time, "14050907032025+0700_save", "14 05 09 07 03 2025 +0700"},
             Case{{0, 31, 12, 1999, 0, 0, 0, 0},
                  "00000031121999+0000_save",
                  "00 00 00 31 12 1999 +0000"},
             Case{{1, 1, 1, 2026, 23, 59, 58, -(3 * 60 + 30)},
                  "23595801012026-0330_save",
                  "23 59 58 01 01 2026 -0330"},
         }) {
        EXPECT_EQ(default_save_name(c.t), c.name);
        EXPECT_EQ(save_time_text(c.t), c.time);
    }
}

TEST(SavedGame, RoundCountWithALeadingZeroIsKeptAsTyped) {
    SessionRecord r = example_record();
    GameConfig c = example_config();
    c.noround = std::string("010");
    r.question_store.clear();
    r.timestorage.clear();
    r.input_answer.clear();
    for (int i = 0; i < 10; ++i) {
        r.question_store.push_back("1 + 1 = ?? ");
        r.timestorage.push_back(1.0 + i);
        r.input_answer.push_back("2");
    }
    const std::string text = saved_game_text(r, c, example_time);
    EXPECT_NE(text.find("1 + 1 = ??  10.0 2\n\n14 05 09 07 03 2025 +0700\n010 1 10 1 1 1 0\n"),
              std::string::npos);
    std::string err;
    const std::optional<JsonValue> doc = parse_json(saved_game_json(r, c, example_time), &err);
    ASSERT_TRUE(doc) << err;
    EXPECT_EQ(doc->find("gameround")->object.size(), 10u);
    EXPECT_EQ(doc->find("gameround")->object.back().first, "10");
    EXPECT_EQ(doc->find("round")->kind, JsonValue::Kind::String);
    EXPECT_EQ(doc->find("round")->string, "010");
}

TEST(SavedGame, PresetNumbersAreJsonNumbers) {
    GameConfig c = example_config();
    c.noround = Whole(3);
    c.ran_num1 = Whole(-5);
    c.ran_num2 = Whole("123456789012345678901234567890");
    const std::string json = saved_game_json(example_record(), c, example_time);
    EXPECT_NE(
        json.find(R"("round": 3, "ran_num1": -5, "ran_num2": 123456789012345678901234567890, )"),
        std::string::npos)
        << json;
    const std::string text = saved_game_text(example_record(), c, example_time);
    EXPECT_NE(text.find("\n3 -5 123456789012345678901234567890 1 1 1 0\n0.4.23"),
              std::string::npos);
}

TEST(SavedGame, AnswersTimesAndCharactersOutsideAscii) {
    SessionRecord r = example_record();
    r.question_store = {"8 \xc3\xb7 2 = ?? ", "1 + 1 = ?? ", "2 + 2 = ?? "};
    r.timestorage = {12.35, 3.0, 0.5};
    r.input_answer = {"four or 4", "\xe0\xb8\x9b", "bad \xff end"};
    const std::string text = saved_game_text(r, example_config(), example_time);
    EXPECT_NE(text.find("\n8 \xc3\xb7 2 = ??  12.35 four or 4\n1 + 1 = ??  3.0 \xe0\xb8\x9b\n"
                        "2 + 2 = ??  0.5 bad \xef\xbf\xbd end\n"),
              std::string::npos)
        << text;
    const std::string json = saved_game_json(r, example_config(), example_time);
    EXPECT_NE(json.find(R"("1": {"question": "8 \u00f7 2 = ?? ", "time": "12.35", )"
                        R"("input": "four or 4"}, "2": {"question": "1 + 1 = ?? ", "time": "3.0", )"
                        R"("input": "\u0e1b"}, "3": {"question": "2 + 2 = ?? ", "time": "0.5", )"
                        R"("input": "bad \ufffd end"}})"),
              std::string::npos)
        << json;
}

TEST(SavedGame, ListsOfUnequalLengthWriteOnlyWholeRounds) {
    SessionRecord r = example_record();
    r.input_answer.pop_back();
    const std::string text = saved_game_text(r, example_config(), example_time);
    EXPECT_EQ(text.find("9 - 6"), std::string::npos);
    EXPECT_EQ(saved_game_json(r, example_config(), example_time).find("\"3\": "),
              std::string::npos);
}

}  // namespace
}  // namespace numbrook
