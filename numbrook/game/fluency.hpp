// Fluency: whether a fact is known as a fact (recalled, not worked out), from its last asks. A
// fact is fluent when it was answered right within the bar (the time from the question shown to
// Enter) on at least 2 of its last 3 asks. The coach, the progress report and the sprint all
// decide it here, from the same three asks the history keeps for each fact.
#pragma once

#include <array>
#include <cstddef>

namespace numbrook {

// The bar an answer must beat to count as fluent, in seconds, unless the player sets another.
inline constexpr double default_bar = 3.0;
// The asks of a fact that decide its fluency.
inline constexpr std::size_t kept_asks = 3;

// One ask of a fact as it was answered.
struct Ask {
    bool right = false;
    double seconds = 0;  // from the question shown to Enter

    // Field by field.
    bool operator==(const Ask&) const = default;
};

// A fact's last asks, the newest first; fewer than kept_asks for a fact asked less often.
struct RecentAsks {
    std::array<Ask, kept_asks> asks{};
    std::size_t count = 0;  // 0 .. kept_asks

    // The ask as the newest, the oldest one dropped when all places are taken.
    void add(Ask ask);
    // Field by field, over the asks held.
    bool operator==(const RecentAsks& other) const;
};

// True when the ask was right within the bar (exactly the bar counts as within).
bool within_bar(const Ask& ask, double bar = default_bar);
// True when at least 2 of the last 3 asks were right within the bar.
bool fluent(const RecentAsks& recent, double bar = default_bar);

// What the progress report draws for a fact.
enum class Fluency {
    Fluent,        // fluent()
    RightButSlow,  // asked, not fluent, and none of its last asks wrong (slow, or fewer than two
                   // asks within the bar so far)
    MissedLately,  // not fluent, and one of its last asks wrong
    NotMet,        // never asked
};

// The fact's state, from the same asks and bar as fluent().
Fluency fluency_of(const RecentAsks& recent, double bar = default_bar);

}  // namespace numbrook
