/*
 * Reads settings that may be held as typed text or as whole numbers, and lists the operations
 * whose flags are on.
 */
#include "numbrook/game/game_config.hpp"

namespace numbrook {

std::string config_text(const ConfigNumber& v) {
    if (const auto* s = std::get_if<std::string>(&v)) return *s;
    return whole_text(std::get<Whole>(v));
}

// Typed text can fail to parse and then gives nothing; a held whole number always gives a value.
std::optional<Whole> config_whole(const ConfigNumber& v) {
    if (const auto* s = std::get_if<std::string>(&v)) return parse_whole(*s);
    return std::get<Whole>(v);
}

bool same_config_number(const ConfigNumber& a, const ConfigNumber& b) {
    const auto* ta = std::get_if<std::string>(&a);
    const auto* tb = std::get_if<std::string>(&b);
    if (ta && tb) return *ta == *tb;
    if (!ta && !tb) return std::get<Whole>(a) == std::get<Whole>(b);
    // A text never equals a number, even when it reads as the same value: "10" and 10 differ.
    return false;
}

std::vector<Operation> enabled_operations(const GameConfig& config) {
    std::vector<Operation> ops;
    if (flag_on(config.add_key)) ops.push_back(Operation::Add);
    if (flag_on(config.minus_key)) ops.push_back(Operation::Sub);
    if (flag_on(config.muti_key)) ops.push_back(Operation::Mul);
    if (flag_on(config.div_key)) ops.push_back(Operation::Div);
    return ops;
}

// True exactly when enabled_operations would return a non-empty list, so both must test the same
// flags.
bool any_operation(const GameConfig& config) {
    return flag_on(config.add_key) || flag_on(config.minus_key) || flag_on(config.muti_key) ||
           flag_on(config.div_key);
}

}  // namespace numbrook
