// The set of exact divisions a Normal question may ask, and its uniform draw.
#pragma once

#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "numbrook/game/division_rules.hpp"
#include "numbrook/game/random_draws.hpp"
#include "numbrook/seams/random.hpp"
#include "numbrook/text/decimal_groups.hpp"
#include "numbrook/text/numbers.hpp"

namespace numbrook {

// Whether n1 / n2 is a division a Normal question may ask: a divisor other than 0, neither
// operand 1, an exact whole quotient below 10^16 in magnitude, and the three rules.
bool division_fits(const Whole& n1, const Whole& n2, const DivisionRules& rules);

// Numbers that DivisionPlan::draw works in, kept by the caller from draw to draw so that
// drawing needs no new memory.
struct DivisionScratch {
    Whole low, slot;
    DecimalGroups offset;
    DecimalGroups n1_groups, d_groups;  // for draw's pairs drawn in groups
};

// A drawn division: its quotient, and whether its dividend and divisor were left as the
// decimal groups of their magnitudes (with these signs) instead of as numbers.
struct DivisionDraw {
    std::int64_t quotient = 0;
    bool in_groups = false;
    bool n1_negative = false, d_negative = false;
};

// The allowed divisions, written as divisor d = sd * a and quotient q = sq * b (a, b >= 1),
// fall into a few pieces {a0 <= a <= a1, b0 <= b <= b1, a * b <= p}: for a fixed sign of
// d and q every condition is a bound on a, on b or on the dividend's magnitude a * b (its
// lower bound always follows from a0 and b0). Quotient 0 is a piece of its own (sq = 0).
//
// A piece is cut into runs of divisors a in [s, 2s) (in [s, s + s / 8) beyond one limb), each
// offered the same number of quotient slots, the most any divisor of the run has. A draw picks a
// slot uniformly among all slots of all runs and is kept when its quotient fits its divisor. Every
// allowed pair owns exactly one slot, so a kept draw is uniform over the allowed pairs; at least a
// quarter of the slots of every run are allowed ones, so few draws are thrown away whatever the
// range.
//
// Only the slot's run is needed from the slot itself: within its run the slot is uniform, so
// the divisor and the quotient slot are drawn apart. The slot's top limb alone names the run
// unless a run ends in the same top limb; only then are the other limbs drawn.
struct DivisionPlan {
    struct Piece {
        int sd = 1, sq = 1;
        Whole a0, a1, b0, b1, p;
        std::size_t p_at = 0;  // p's decimal groups in group_pool, for runs drawn in groups
    };
    struct Run {
        std::size_t piece = 0;
        Whole a0;             // first divisor magnitude of the run
        Whole a_span;         // last divisor magnitude - a0
        std::uint64_t slots;  // quotient slots b0 .. b0 + slots - 1 for each divisor
        bool full = false;    // every slot is an allowed pair
        Whole end;            // slot numbers before end (from the previous run's end) are its own
        // Divisors of more than one limb are drawn as decimal groups, whose text needs no
        // conversion: a0's and a_span's groups in group_pool, stored at the run's first draw
        // (a wide range has hundreds of runs, and a game draws from few of them).
        bool by_groups = false;
        mutable bool in_pool = false;
        mutable std::size_t a0_at = 0, span_at = 0;
    };

    Whole lo, hi;
    DivisionRules rules;
    std::vector<Piece> pieces;
    std::vector<Run> runs;
    Whole total;  // number of slots; 0 exactly when no division fits
    // Decimal groups of numbers of the runs drawn in groups: each a count, then the groups.
    // Filled as runs are first drawn from (the game draws from one thread).
    mutable std::vector<std::uint64_t> group_pool;

    DivisionPlan(Whole low, Whole high, DivisionRules r);
    // A pair drawn uniformly from the allowed ones, as dividend n1 and divisor d; returns
    // the quotient n1 / d. Requires total > 0.
    std::int64_t draw(Random& random, Whole& n1, Whole& d, DivisionScratch& scratch) const;
    // The same draw for a question's text: divisors beyond one limb are drawn in decimal
    // groups, and the pair is left in n1_groups and d_groups (n1 and d unchanged) when the
    // result says in_groups.
    DivisionDraw draw_for_text(RandomDraws& draws, Whole& n1, Whole& d, DecimalGroups& n1_groups,
                               DecimalGroups& d_groups, DivisionScratch& scratch) const;

  private:
    // The groups stored at pool position at.
    std::span<const std::uint64_t> pooled(std::size_t at) const {
        return {group_pool.data() + at + 1, static_cast<std::size_t>(group_pool[at])};
    }
    // Stores w's groups in group_pool; its position.
    std::size_t pool_groups(const Whole& w) const;
    void add_piece(Piece pc);
    void add_run(std::size_t piece, const Whole& a0, const Whole& a1, std::uint64_t slots,
                 bool full);
    // The run of a slot drawn uniformly from 0 .. total - 1.
    const Run& draw_run(RandomDraws& draws, DivisionScratch& s) const;
    // The first run whose top key is above t, or the last run.
    std::size_t first_key_above(std::uint64_t t) const;

    // Slots 0 .. total - 1 in limbs of 64 bits: the top limb at top_shift bits, at most
    // top_last; the lower limbs at most low_last.
    std::size_t top_shift = 0;
    std::uint64_t top_last = 0;
    Whole last, low_last;
    std::vector<std::uint64_t> top_keys;  // each run's end >> top_shift, at most 2^64 - 1
    // Top limbs in buckets of 2^bucket_shift: the first run whose key is above the bucket's
    // start. Runs hold similar numbers of slots, so few keys lie within a bucket.
    int bucket_shift = 0;
    std::vector<std::uint32_t> bucket_first;
};

}  // namespace numbrook
