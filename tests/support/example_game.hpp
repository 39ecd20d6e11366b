// A finished game of three rounds (3 and the range 1 to 10 typed; addition, subtraction and
// multiplication on; two right answers, then a wrong one) and its two saved forms at
// 14:05:09 on Fri 7 March 2025, seven hours ahead of UTC.
#pragma once

#include <string>

#include "numbrook/game/game_config.hpp"
#include "numbrook/game/session_record.hpp"
#include "numbrook/text/dates.hpp"

namespace numbrook::testing {

inline SessionRecord example_record() {
    SessionRecord r;
    r.time_min = 0;
    r.time_sec = 4.75;
    r.text_real_accu = "75.0";
    r.score = 3;
    r.hi_combo = 2;
    r.correct = 2;
    r.wrong = 1;
    r.question_store = {"3 + 4 = ?? ", "5 x 2 = ?? ", "9 - 6 = ?? "};
    r.timestorage = {1.52, 2.3, 0.87};
    r.input_answer = {"7", "10", "2"};
    return r;
}

inline GameConfig example_config() {
    GameConfig c;
    c.noround = std::string("3");
    c.ran_num1 = std::string("1");
    c.ran_num2 = std::string("10");
    c.minus_key = "1";
    c.muti_key = "1";
    return c;
}

inline const LocalTime example_time{5, 7, 3, 2025, 14, 5, 9, 7 * 60};

inline const std::string example_text =
    "0 4.75 75.0 3 2 2 1\n"
    "\n"
    "3 + 4 = ??  1.52 7\n"
    "5 x 2 = ??  2.3 10\n"
    "9 - 6 = ??  0.87 2\n"
    "\n"
    "14 05 09 07 03 2025 +0700\n"
    "3 1 10 1 1 1 0\n"
    "0.4.23";

inline const std::string example_json =
    R"({"time_min": 0, "time_sec": "4.75", "accu": "75.0", "score": 3, "hi_combo": 2, )"
    R"("correct": 2, "wrong": 1, "gameround": {)"
    R"("1": {"question": "3 + 4 = ?? ", "time": "1.52", "input": "7"}, )"
    R"("2": {"question": "5 x 2 = ?? ", "time": "2.3", "input": "10"}, )"
    R"("3": {"question": "9 - 6 = ?? ", "time": "0.87", "input": "2"}}, )"
    R"("time": "14 05 09 07 03 2025 +0700", "round": "3", "ran_num1": "1", "ran_num2": "10", )"
    R"("add": "1", "minus": "1", "multi": "1", "div": "0", "version": "0.4.23"})";

}  // namespace numbrook::testing
