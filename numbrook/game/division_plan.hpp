// The set of exact divisions a Normal question may ask, and its uniform draw.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "numbrook/game/division_rules.hpp"
#include "numbrook/seams/random.hpp"
#include "numbrook/text/numbers.hpp"

namespace numbrook {

// Whether n1 / n2 is a division a Normal question may ask: a divisor other than 0, neither
// operand 1, an exact whole quotient below 10^16 in magnitude, and the three rules.
bool division_fits(const Whole& n1, const Whole& n2, const DivisionRules& rules);

// Numbers that DivisionPlan::draw works in, kept by the caller from draw to draw so that
// drawing needs no new memory.
struct DivisionScratch {
    Whole zero, last, slot, offset, a, product;
};

// The allowed divisions, written as divisor d = sd * a and quotient q = sq * b (a, b >= 1),
// fall into a few pieces {a0 <= a <= a1, b0 <= b <= b1, a * b <= p}: for a fixed sign of
// d and q every condition is a bound on a, on b or on the dividend's magnitude a * b (its
// lower bound always follows from a0 and b0). Quotient 0 is a piece of its own (sq = 0).
//
// A piece is cut into runs of divisors a in [s, 2s), each offered the same number of quotient
// slots, the most any divisor of the run has. A draw picks a slot uniformly among all slots of
// all runs and is kept when its quotient fits its divisor. Every allowed pair owns exactly one
// slot, so a kept draw is uniform over the allowed pairs; at least a quarter of the slots of
// every run are allowed ones, so few draws are thrown away whatever the range.
struct DivisionPlan {
    struct Piece {
        int sd = 1, sq = 1;
        Whole a0, a1, b0, b1, p;
    };
    struct Run {
        std::size_t piece = 0;
        Whole a0;              // first divisor magnitude of the run
        std::uint64_t slots;   // quotient slots b0 .. b0 + slots - 1 for each divisor
        LimbDivisor by_slots;  // division by slots
        bool full = false;     // every slot is an allowed pair
        Whole start, end;      // slot numbers start .. end - 1 over the whole plan
    };

    Whole lo, hi;
    DivisionRules rules;
    std::vector<Piece> pieces;
    std::vector<Run> runs;
    std::vector<double> end_keys;  // each run's end rounded towards zero: quick search keys
    Whole total;                   // number of slots; 0 exactly when no division fits

    DivisionPlan(Whole low, Whole high, DivisionRules r);
    // A pair drawn uniformly from the allowed ones, as dividend n1 and divisor d; returns
    // the quotient n1 / d. Requires total > 0.
    long draw(Random& random, Whole& n1, Whole& d, DivisionScratch& scratch) const;

  private:
    // The first run whose end key is not below key.
    std::size_t first_key_not_below(double key) const;
    void add_piece(Piece pc);
    void add_run(std::size_t piece, const Whole& a0, const Whole& a1, std::uint64_t slots,
                 bool full);
};

}  // namespace numbrook
