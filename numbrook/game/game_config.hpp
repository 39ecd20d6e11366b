// The configuration of the next game and the operations it enables.
#pragma once

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "numbrook/text/numbers.hpp"

namespace numbrook {

// A round count or range bound: the text the player typed (kept verbatim) or a whole number.
using ConfigNumber = std::variant<std::string, Whole>;

// The text shown for a config number: the typed text, or the decimal form.
std::string config_text(const ConfigNumber& v);
// Taken as a whole number: a text goes through parse_whole.
std::optional<Whole> config_whole(const ConfigNumber& v);
// The same as held: two texts the same text, two whole numbers the same number.
bool same_config_number(const ConfigNumber& a, const ConfigNumber& b);

enum class Operation { Add, Sub, Mul, Div };

// Configuration of the next game. An operation is enabled exactly when its flag is "1".
struct GameConfig {
    ConfigNumber noround = Whole(10);
    ConfigNumber ran_num1 = Whole(0);
    ConfigNumber ran_num2 = Whole(10);
    std::string add_key = "1";
    std::string minus_key = "0";
    std::string muti_key = "0";
    std::string div_key = "0";
    std::string mode = "0";  // "1" Bracket, anything else Normal

    bool bracket_mode() const { return mode == "1"; }
    // Field by field.
    bool operator==(const GameConfig&) const = default;
};

// Whether a flag text enables its operation.
inline bool flag_on(const std::string& flag) {
    return flag == "1";
}
// The enabled operations in the order add, sub, mul, div.
std::vector<Operation> enabled_operations(const GameConfig& config);
bool any_operation(const GameConfig& config);

}  // namespace numbrook
