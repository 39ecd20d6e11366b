#include "numbrook/game/sprint_daily.hpp"

#include <limits>

namespace numbrook {

DailyDraws::DailyDraws(std::string_view seed) {
    std::uint64_t h = 0xcbf29ce484222325ULL;
    for (char c : seed) {
        h ^= static_cast<unsigned char>(c);
        h *= 0x100000001b3ULL;
    }
    state_ = h;
}

std::uint64_t DailyDraws::next() {
    std::uint64_t z = (state_ += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

std::uint64_t DailyDraws::below(std::uint64_t span) {
    if (span == 0) return next();
    // The largest multiple of span that 64 bits hold: draws at or above it are drawn again.
    const std::uint64_t limit = std::numeric_limits<std::uint64_t>::max() -
                                std::numeric_limits<std::uint64_t>::max() % span;
    std::uint64_t v = next();
    while (v >= limit) v = next();
    return v % span;
}

Whole DailyDraws::between(const Whole& lo, const Whole& hi) {
    const std::int64_t low = get_i64(lo);
    const std::uint64_t span =
        static_cast<std::uint64_t>(get_i64(hi)) - static_cast<std::uint64_t>(low) + 1;
    return whole_i64(static_cast<std::int64_t>(static_cast<std::uint64_t>(low) + below(span)));
}

std::size_t DailyDraws::index(std::size_t n) {
    return static_cast<std::size_t>(below(static_cast<std::uint64_t>(n)));
}

}  // namespace numbrook
