// The record of one game: filled by the round loop and the results screen.
#pragma once

#include <string>
#include <vector>

#include "numbrook/text/numbers.hpp"

namespace numbrook {

struct SessionRecord {
    std::string info_text1, info_text2, info_text3, info_text4;
    Whole correct, wrong, combo, hi_combo, score, text_round;
    double real_accu = 100.0;
    std::vector<double> timestart, timeend;
    std::vector<std::string> question_store, input_answer, correct_ans, check_storage;
    double tic = 0, toc = 0, total_time = 0;
    std::vector<double> timestorage, time_per_store;
    std::vector<Whole> round_stat;
    Whole time_min;
    double time_sec = 0, avgtime = 0;
    std::string text_real_accu, text_wrong_accu, date;
};

}  // namespace numbrook
