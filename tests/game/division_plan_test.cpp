// The division plan's slots over more than one limb: every slot lands in its own run, at the
// run ends too, and a slot past the last is drawn again.
#include "numbrook/game/division_plan.hpp"

#include <gtest/gtest.h>

#include <deque>
#include <string>

namespace numbrook {
namespace {

const Whole limb_max("18446744073709551615");  // 2^64 - 1

// Gives the slot's top limbs in turn and, for a draw of 0 .. 2^64 - 1, its lower limb; every
// other draw gives its lowest value: the run's first divisor and first quotient.
class SlotSource : public Random {
  public:
    SlotSource(std::deque<std::size_t> tops, Whole low) : tops_(std::move(tops)), low_(low) {}
    Whole between(const Whole& lo, const Whole& hi) override { return hi == limb_max ? low_ : lo; }
    std::size_t index(std::size_t) override {
        if (tops_.empty()) return 0;
        const std::size_t t = tops_.front();
        tops_.pop_front();
        return t;
    }

  private:
    std::deque<std::size_t> tops_;
    Whole low_;
};

// The divisor and the quotient drawn for a two-limb slot, as text.
std::string draw_slot(const DivisionPlan& plan, const Whole& slot) {
    const Whole top = slot >> 64;
    SlotSource random({static_cast<std::size_t>(low_u64(top))}, slot - (top << 64));
    DivisionScratch scratch;
    Whole n1, d;
    const std::int64_t q = plan.draw(random, n1, d, scratch);
    return d.get_str() + " " + std::to_string(q);
}

// The first divisor and quotient of the run that owns slot, counted exactly.
std::string owner(const DivisionPlan& plan, const Whole& slot) {
    std::size_t i = 0;
    while (plan.runs[i].end <= slot) ++i;
    const DivisionPlan::Run& run = plan.runs[i];
    const DivisionPlan::Piece& pc = plan.pieces[run.piece];
    return Whole(pc.sd * run.a0).get_str() + " " + Whole(pc.sq * pc.b0).get_str();
}

TEST(DivisionPlan, SlotsAtEveryRunEndLandInTheirOwnRun) {
    const Whole e30("1000000000000000000000000000000");
    for (const DivisionRules rules : {DivisionRules{}, DivisionRules{false, true, true}}) {
        const DivisionPlan plan(-e30, e30, rules);
        // Slots of two limbs: the top one is drawn first, the other only when needed.
        ASSERT_EQ(mpz_size(Whole(plan.total - 1).get_mpz_t()), 2u);
        ASSERT_GT(plan.runs.size(), 20u);
        for (const DivisionPlan::Run& run : plan.runs) ASSERT_NE(run.a_span, limb_max);
        for (std::size_t i = 0; i + 1 < plan.runs.size(); ++i) {
            const Whole& end = plan.runs[i].end;
            for (const Whole& slot : {Whole(end - 1), end, Whole(end + 1)}) {
                if (slot >= plan.total) continue;
                SCOPED_TRACE("slot " + slot.get_str());
                EXPECT_EQ(draw_slot(plan, slot), owner(plan, slot));
            }
        }
        EXPECT_EQ(draw_slot(plan, 0), owner(plan, 0));
        EXPECT_EQ(draw_slot(plan, plan.total - 1), owner(plan, plan.total - 1));
    }
}

TEST(DivisionPlan, ASlotPastTheLastIsDrawnAgain) {
    const Whole e30("1000000000000000000000000000000");
    const DivisionPlan plan(1, e30, DivisionRules{});
    const Whole top = Whole(plan.total - 1) >> 64;
    ASSERT_LT(Whole(plan.total - 1 - (top << 64)), limb_max);
    // The last slot's top limb with every lower bit set, then top limb 0.
    SlotSource random({static_cast<std::size_t>(top.get_ui()), 0}, limb_max);
    DivisionScratch scratch;
    Whole n1, d;
    const std::int64_t q = plan.draw(random, n1, d, scratch);
    EXPECT_EQ(d.get_str() + " " + std::to_string(q), owner(plan, 0));
}

}  // namespace
}  // namespace numbrook
