// A finished game of three rounds (3 and the range 1 to 10 typed; addition, subtraction and
// multiplication on; two right answers, then a wrong one) and its two saved forms at
// 14:05:09 on Fri 7 March 2025, seven hours ahead of UTC. Also games made of answer times
// alone, for the screens that show times.
#pragma once

#include <string>
#include <vector>

#include "numbrook/game/game_record.hpp"
#include "numbrook/game/results.hpp"
#include "numbrook/text/dates.hpp"
#include "support/game_print.hpp"

namespace numbrook::testing {

inline GameConfig example_config() {
    GameConfig c;
    c.noround = std::string("3");
    c.ran_num1 = std::string("1");
    c.ran_num2 = std::string("10");
    c.minus_key = "1";
    c.muti_key = "1";
    return c;
}

// 4.75 s from "GO!!" to the end; the rounds took 1.52, 2.3 and 0.87 s once rounded.
inline GameRecord example_record() {
    return GameRecord{.setup = example_config(),
                      .rounds = {{"3 + 4 = ?? ", "7", "7", true, 100.01, 101.53},
                                 {"5 x 2 = ?? ", "10", "10", true, 101.55, 103.85},
                                 {"9 - 6 = ?? ", "2", "3", false, 103.87, 104.74}},
                      .right = 2,
                      .wrong = 1,
                      .combo = 0,
                      .highest_combo = 2,
                      .score = 3,
                      .accuracy = 75.0,
                      .start = 100.0,
                      .end = 104.75};
}

// The results of the example with MaxComboScore 5.
inline GameResults example_results() {
    return compute_results(example_record(), Whole(5));
}

// A game of rounds that took these times (each round from clock reading 0), all answered
// right, lasting total seconds; its setup counts as many rounds.
inline GameRecord timed_game(const std::vector<double>& seconds, double total) {
    GameRecord r;
    r.setup.noround = Whole(static_cast<unsigned long>(seconds.size()));
    for (std::size_t i = 0; i < seconds.size(); ++i) {
        const std::string n = std::to_string(i + 1);
        r.rounds.push_back({n + " + 1 = ?? ", n, n, true, 0.0, seconds[i]});
    }
    r.right = Whole(static_cast<unsigned long>(seconds.size()));
    r.end = total;
    return r;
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
