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
using testing::example_results;
using testing::example_text;
using testing::example_time;

// The saved forms of a record, with its results.
std::string text_of(const GameRecord& r) {
    // The results are computed from the record at the time of the call, so a test changes the
    // record first and asks for the text afterwards.
    return saved_game_text(r, compute_results(r, 5), example_time);
}
std::string json_of(const GameRecord& r) {
    return saved_game_json(r, compute_results(r, 5), example_time);
}

// Checks each writer directly and then through saved_game, which picks the writer by format; both
// ways must give the same bytes.
TEST(SavedGame, ThreeRoundExampleInBothForms) {
    const GameRecord r = example_record();
    const GameResults res = example_results();
    EXPECT_EQ(saved_game_text(r, res, example_time), example_text);
    EXPECT_EQ(saved_game_json(r, res, example_time), example_json);
    EXPECT_EQ(saved_game(SaveFormat::Txt, r, res, example_time), example_text);
    EXPECT_EQ(saved_game(SaveFormat::Json, r, res, example_time), example_json);
    EXPECT_STREQ(format_extension(SaveFormat::Txt), "txt");
    EXPECT_STREQ(format_extension(SaveFormat::Json), "json");
}

TEST(SavedGame, TimeTextsAndDefaultName) {
    struct Case {
        LocalTime t;
        std::string name, time;
    };
    // The name runs hour, minute, second, day, month, year and offset together, each padded with
    // zeros, so 14:05:09 on 7 March 2025 gives 14050907032025+0700. The offset is held in minutes:
    // -(3 * 60 + 30) = -210 is written -0330. The sign has to be split off first, because rounding
    // -210 / 60 down would give -4 hours.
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
    GameRecord r = example_record();
    r.setup.noround = std::string("010");
    r.rounds.clear();
    // A round holds question, typed input, right answer, whether it was right, start and end. With
    // the start at 0.0 and the end at 1.0 + i, the tenth round takes 10.0 seconds.
    for (int i = 0; i < 10; ++i) r.rounds.push_back({"1 + 1 = ?? ", "2", "2", true, 0.0, 1.0 + i});
    const std::string text = text_of(r);
    EXPECT_NE(text.find("1 + 1 = ??  10.0 2\n\n14 05 09 07 03 2025 +0700\n010 1 10 1 1 1 0\n"),
              std::string::npos);
    const Result<JsonValue> doc = parse_json(json_of(r));
    ASSERT_TRUE(doc) << doc.reason();
    EXPECT_EQ(doc->find("gameround")->object.size(), 10u);
    // The rounds are numbered from 1 and keep the order of play. Keys sorted as text would put 10
    // right after 1 and end with 9.
    EXPECT_EQ(doc->find("gameround")->object.back().first, "10");
    EXPECT_EQ(doc->find("round")->kind, JsonValue::Kind::String);
    EXPECT_EQ(doc->find("round")->string, "010");
}

TEST(SavedGame, PresetNumbersAreJsonNumbers) {
    GameRecord r = example_record();
    r.setup.noround = Whole(3);
    r.setup.ran_num1 = Whole(-5);
    // Thirty digits are more than a double can hold exactly, so the writer has to print the digits
    // of the Whole itself.
    r.setup.ran_num2 = Whole("123456789012345678901234567890");
    const std::string json = json_of(r);
    EXPECT_NE(
        json.find(R"("round": 3, "ran_num1": -5, "ran_num2": 123456789012345678901234567890, )"),
        std::string::npos)
        << json;
    // The text form has no quotes, so a number and a typed text with the same digits look alike
    // there; only the JSON form keeps them apart.
    const std::string text = text_of(r);
    EXPECT_NE(text.find("\n3 -5 123456789012345678901234567890 1 1 1 0\n0.4.23"),
              std::string::npos);
}

TEST(SavedGame, AnswersTimesAndCharactersOutsideAscii) {
    GameRecord r = example_record();
    // The time is end minus start, rounded to two decimals, with trailing zeros dropped down to
    // one decimal: 12.3456 gives 12.35 and 23.0 - 20.0 gives 3.0. The byte ff cannot occur in
    // UTF-8, so it is written as U+FFFD.
    r.rounds = {{"8 \xc3\xb7 2 = ?? ", "four or 4", "4", false, 0.0, 12.3456},
                {"1 + 1 = ?? ", "\xe0\xb8\x9b", "2", false, 20.0, 23.0},
                {"2 + 2 = ?? ", "bad \xff end", "4", false, 30.0, 30.5}};
    const std::string text = text_of(r);
    EXPECT_NE(text.find("\n8 \xc3\xb7 2 = ??  12.35 four or 4\n1 + 1 = ??  3.0 \xe0\xb8\x9b\n"
                        "2 + 2 = ??  0.5 bad \xef\xbf\xbd end\n"),
              std::string::npos)
        << text;
    const std::string json = json_of(r);
    EXPECT_NE(json.find(R"("1": {"question": "8 \u00f7 2 = ?? ", "time": "12.35", )"
                        R"("input": "four or 4"}, "2": {"question": "1 + 1 = ?? ", "time": "3.0", )"
                        R"("input": "\u0e1b"}, "3": {"question": "2 + 2 = ?? ", "time": "0.5", )"
                        R"("input": "bad \ufffd end"}})"),
              std::string::npos)
        << json;
}

TEST(SavedGame, EveryRoundOfTheRecordIsWritten) {
    // Even beyond the count of the setup: the file holds the game as it was played.
    GameRecord r = example_record();
    // A fourth round on top of the three of the example. In floating point 104.75 - 104.74 is not
    // exactly 0.01, and the rounding to two decimals hides the difference.
    r.rounds.push_back({"1 + 1 = ?? ", "2", "2", true, 104.74, 104.75});
    EXPECT_NE(text_of(r).find("9 - 6 = ??  0.87 2\n1 + 1 = ??  0.01 2\n\n"), std::string::npos);
    EXPECT_NE(json_of(r).find(R"("4": {"question": "1 + 1 = ?? ", "time": "0.01", "input": "2"}})"),
              std::string::npos);
}

}  // namespace
}  // namespace numbrook
