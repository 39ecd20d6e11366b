#include "numbrook/game/fluency.hpp"

namespace numbrook {

void RecentAsks::add(Ask ask) {
    for (std::size_t i = kept_asks - 1; i > 0; --i) asks[i] = asks[i - 1];
    asks[0] = ask;
    if (count < kept_asks) ++count;
}

bool RecentAsks::operator==(const RecentAsks& other) const {
    if (count != other.count) return false;
    for (std::size_t i = 0; i < count; ++i)
        if (!(asks[i] == other.asks[i])) return false;
    return true;
}

bool within_bar(const Ask& ask, double bar) {
    return ask.right && ask.seconds <= bar;
}

bool fluent(const RecentAsks& recent, double bar) {
    std::size_t within = 0;
    for (std::size_t i = 0; i < recent.count && i < kept_asks; ++i)
        if (within_bar(recent.asks[i], bar)) ++within;
    return within >= 2;
}

Fluency fluency_of(const RecentAsks& recent, double bar) {
    if (recent.count == 0) return Fluency::NotMet;
    if (fluent(recent, bar)) return Fluency::Fluent;
    for (std::size_t i = 0; i < recent.count && i < kept_asks; ++i)
        if (!recent.asks[i].right) return Fluency::MissedLately;
    return Fluency::RightButSlow;
}

}  // namespace numbrook
