// Build constants and the state of the next and the current game.
#pragma once

#include <string>
#include <variant>
#include <vector>

#include "numbrook/present/numbers.hpp"
#include "numbrook/present/settings.hpp"

namespace numbrook {

inline constexpr const char* VERSION = "0.4.23";
#ifdef NUMBROOK_SNAPSHOT
inline constexpr bool snapshot = true;
#else
inline constexpr bool snapshot = false;
#endif
inline constexpr const char* stage = snapshot ? "Snapshot" : "Alpha";

// A round count or range bound: the text the player typed (kept verbatim) or a whole number.
using ConfigNumber = std::variant<std::string, Whole>;

// The text shown for a config number: the typed text, or the decimal form.
std::string config_text(const ConfigNumber& v);
// Taken as a whole number: a text goes through parse_whole.
std::optional<Whole> config_whole(const ConfigNumber& v);

// The mark an operation flag shows: "/" in col_lime when the flag is "1", else "x" in col_red.
inline std::string operation_mark(const std::string& flag, const Settings& s, const Palette& p) {
    return flag == "1" ? col(s, "/", p.col_lime) : col(s, "x", p.col_red);
}

// The runtime named by the developer-mode lines: the compiler that built the program.
inline std::string runtime_name() {
#if defined(__clang__)
    return "Clang";
#else
    return "GCC";
#endif
}
// That runtime's version text, such as "12.2.0".
inline std::string runtime_version() {
#if defined(__clang__)
    return std::to_string(__clang_major__) + "." + std::to_string(__clang_minor__) + "." +
           std::to_string(__clang_patchlevel__);
#else
    return std::to_string(__GNUC__) + "." + std::to_string(__GNUC_MINOR__) + "." +
           std::to_string(__GNUC_PATCHLEVEL__);
#endif
}

// Configuration of the next game.
struct GameConfig {
    ConfigNumber noround = Whole(10);
    ConfigNumber ran_num1 = Whole(0);
    ConfigNumber ran_num2 = Whole(10);
    std::string add_key = "1";
    std::string minus_key = "0";
    std::string muti_key = "0";
    std::string div_key = "0";
    std::string mode = "0";
};

// Record of one game: filled by the round loop and the results screen.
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
