// Fluency from a fact's last asks: right within the bar on 2 of the last 3, and the state the
// progress report draws.
#include "numbrook/game/fluency.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace numbrook::testing {
namespace {

// The asks in the order answered, the oldest first.
RecentAsks asked(const std::vector<Ask>& in_order) {
    RecentAsks r;
    for (const Ask& a : in_order) r.add(a);
    return r;
}

TEST(Fluency, TwoOfTheLastThreeRightWithinTheBar) {
    const Ask fast{true, 2.0}, at_bar{true, 3.0}, slow{true, 3.01}, wrong{false, 1.0};
    struct Case {
        std::vector<Ask> asks;  // the oldest first
        bool fluent;
        Fluency state;
    };
    const Case cases[] = {
        {{}, false, Fluency::NotMet},
        {{fast}, false, Fluency::RightButSlow},  // one ask is not yet two
        {{slow}, false, Fluency::RightButSlow},
        {{wrong}, false, Fluency::MissedLately},
        {{fast, at_bar}, true, Fluency::Fluent},  // exactly the bar is within it
        {{fast, slow, fast}, true, Fluency::Fluent},
        {{wrong, fast, fast}, true, Fluency::Fluent},              // fluent even after a miss
        {{fast, fast, slow, slow}, false, Fluency::RightButSlow},  // the fourth ask back is gone
        {{fast, fast, wrong, slow}, false, Fluency::MissedLately},
        {{wrong, slow, slow, slow}, false, Fluency::RightButSlow},  // the miss is no longer kept
        {{{false, 0.5}, {false, 0.5}, fast}, false, Fluency::MissedLately},  // wrong is never fast
    };
    for (const Case& c : cases) {
        const RecentAsks r = asked(c.asks);
        EXPECT_EQ(fluent(r), c.fluent) << c.asks.size();
        EXPECT_EQ(fluency_of(r), c.state) << c.asks.size();
    }
}

TEST(Fluency, TheBarIsThePlayers) {
    const RecentAsks r = asked({{true, 2.5}, {true, 4.0}, {true, 4.5}});
    EXPECT_FALSE(fluent(r));
    EXPECT_TRUE(fluent(r, 4.0));
    EXPECT_EQ(fluency_of(r, 2.0), Fluency::RightButSlow);
    EXPECT_EQ(fluency_of(r, 5.0), Fluency::Fluent);
}

TEST(Fluency, TheNewestAskComesFirstAndOnlyThreeAreKept) {
    RecentAsks r;
    for (int i = 1; i <= 5; ++i) r.add({i % 2 == 0, static_cast<double>(i)});
    ASSERT_EQ(r.count, kept_asks);
    EXPECT_EQ(r.asks[0], (Ask{false, 5.0}));
    EXPECT_EQ(r.asks[1], (Ask{true, 4.0}));
    EXPECT_EQ(r.asks[2], (Ask{false, 3.0}));
    EXPECT_EQ(r, asked({{false, 3.0}, {true, 4.0}, {false, 5.0}}));
    EXPECT_FALSE(r == asked({{true, 4.0}, {false, 5.0}}));
}

}  // namespace
}  // namespace numbrook::testing
