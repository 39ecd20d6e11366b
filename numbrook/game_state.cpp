#include "numbrook/game_state.hpp"

namespace numbrook {

std::string config_text(const ConfigNumber& v) {
    if (const auto* s = std::get_if<std::string>(&v)) return *s;
    return whole_text(std::get<Whole>(v));
}

std::optional<Whole> config_whole(const ConfigNumber& v) {
    if (const auto* s = std::get_if<std::string>(&v)) return parse_whole(*s);
    return std::get<Whole>(v);
}

}  // namespace numbrook
