#include "numbrook/game/version_compare.hpp"

#include "numbrook/text/numbers.hpp"
#include "numbrook/text/split.hpp"

namespace numbrook {

bool str_version_comp(std::string_view old_version, std::string_view new_version) {
    const std::vector<std::string_view> old_parts = split_at(old_version, '.');
    const std::vector<std::string_view> new_parts = split_at(new_version, '.');
    for (std::size_t i = 0; i < new_parts.size(); ++i) {
        if (i >= old_parts.size()) return true;
        const std::optional<Whole> old_n = parse_whole(old_parts[i]);
        const std::optional<Whole> new_n = parse_whole(new_parts[i]);
        if (!old_n || !new_n) return true;
        if (*new_n > *old_n) return true;
        if (*new_n < *old_n) return false;
    }
    return false;
}

}  // namespace numbrook
