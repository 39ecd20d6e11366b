#include "numbrook/game/division_plan.hpp"

#include <algorithm>
#include <bit>
#include <optional>

namespace numbrook {

namespace {

// Quotients must stay below 10^16 in magnitude.
const Whole& max_quotient() {
    static const Whole q("9999999999999999");
    return q;
}

}  // namespace

bool division_fits(const Whole& n1, const Whole& n2, const DivisionRules& rules) {
    if (sgn(n2) == 0) return false;
    if (rules.n2_not_below_n1 && n1 > n2) return false;
    if (rules.n1_not_below_n2 && n1 < n2) return false;
    if (n1 == 1 || n2 == 1) return false;
    if (!mpz_divisible_p(n1.get_mpz_t(), n2.get_mpz_t())) return false;
    Whole q;
    mpz_divexact(q.get_mpz_t(), n1.get_mpz_t(), n2.get_mpz_t());
    if (mpz_cmpabs(q.get_mpz_t(), max_quotient().get_mpz_t()) > 0) return false;
    return !(rules.answer_not_one && q == 1);
}

DivisionPlan::DivisionPlan(Whole low, Whole high, DivisionRules r)
    : lo(std::move(low)), hi(std::move(high)), rules(r) {
    struct Side {
        Whole min, max;  // magnitudes of the range's numbers of one sign
    };
    std::optional<Side> pos, neg;
    if (hi >= 1) pos = Side{lo > 1 ? lo : Whole(1), hi};
    if (lo <= -1) neg = Side{hi < -1 ? Whole(-hi) : Whole(1), Whole(-lo)};

    // Quotient 0: the dividend 0 over any divisor but 0 and 1.
    if (sgn(lo) <= 0 && sgn(hi) >= 0) {
        if (pos && !rules.n1_not_below_n2)
            add_piece({1, 0, pos->min > 2 ? pos->min : Whole(2), pos->max, 0, 0, 0});
        if (neg && !rules.n2_not_below_n1) add_piece({-1, 0, neg->min, neg->max, 0, 0, 0});
    }
    for (int sd : {1, -1}) {
        for (int sq : {1, -1}) {
            const std::optional<Side>& divisors = sd > 0 ? pos : neg;
            const std::optional<Side>& dividends = sd * sq > 0 ? pos : neg;
            if (!divisors || !dividends) continue;
            // n1 <= n2 means d * (q - 1) <= 0, n1 >= n2 means d * (q - 1) >= 0.
            const bool q_at_most_1 =
                (rules.n2_not_below_n1 && sd > 0) || (rules.n1_not_below_n2 && sd < 0);
            const bool q_at_least_1 =
                (rules.n2_not_below_n1 && sd < 0) || (rules.n1_not_below_n2 && sd > 0);
            if (q_at_least_1 && sq < 0) continue;
            Whole a0 = divisors->min;
            if (sd > 0 && a0 < 2) a0 = 2;  // the divisor 1
            Whole b0 = (sq > 0 && rules.answer_not_one) ? 2 : 1;
            Whole b1 = (q_at_most_1 && sq > 0) ? Whole(1) : max_quotient();
            if (sd < 0 && sq < 0 && a0 == 1) {
                // 1 / -1 has the dividend 1: the divisor -1 needs a quotient below -1.
                add_piece({sd, sq, 1, 1, b0 > 2 ? b0 : Whole(2), b1, dividends->max});
                a0 = 2;
            }
            add_piece({sd, sq, a0, divisors->max, b0, b1, dividends->max});
        }
    }
    if (total == 0) return;
    last = total - 1;
    const std::size_t limbs = std::max<std::size_t>(1, mpz_size(last.get_mpz_t()));
    top_shift = 64 * (limbs - 1);
    top_last = mpz_getlimbn(last.get_mpz_t(), static_cast<mp_size_t>(limbs - 1));
    mpz_setbit(low_last.get_mpz_t(), static_cast<mp_bitcnt_t>(top_shift));
    low_last -= 1;
    Whole key;
    for (const Run& run : runs) {
        mpz_tdiv_q_2exp(key.get_mpz_t(), run.end.get_mpz_t(), static_cast<mp_bitcnt_t>(top_shift));
        // Only the last run's end may reach 2^64 (when total is 2^64 * 2^top_shift).
        top_keys.push_back(mpz_size(key.get_mpz_t()) > 1 ? ~std::uint64_t{0} : low_u64(key));
    }
    // About eight buckets a run.
    const int wanted_bits = static_cast<int>(std::bit_width(8 * runs.size()));
    bucket_shift = std::max(0, static_cast<int>(std::bit_width(top_last)) - wanted_bits);
    const std::uint64_t buckets = (top_last >> bucket_shift) + 1;
    bucket_first.reserve(buckets);
    std::size_t first = 0;
    for (std::uint64_t j = 0; j < buckets; ++j) {
        const std::uint64_t start = j << bucket_shift;
        while (first < top_keys.size() && top_keys[first] <= start) ++first;
        bucket_first.push_back(static_cast<std::uint32_t>(std::min(first, runs.size() - 1)));
    }
}

std::size_t DivisionPlan::pool_groups(const Whole& w) const {
    DecimalGroups g;
    decimal_groups(w, g);
    const std::size_t at = group_pool.size();
    group_pool.push_back(g.count);
    group_pool.insert(group_pool.end(), g.group.begin(), g.group.begin() + g.count);
    return at;
}

void DivisionPlan::add_piece(Piece pc) {
    if (pc.sq != 0) {
        // Trim both ranges to what the dividend bound leaves.
        Whole cap = pc.p / pc.b0;
        if (cap < pc.a1) pc.a1 = cap;
        if (pc.a0 > pc.a1) return;
        cap = pc.p / pc.a0;
        if (cap < pc.b1) pc.b1 = cap;
        if (pc.b0 > pc.b1) return;
    }
    if (pc.a0 > pc.a1) return;
    // Groups hold numbers up to max_limbs limbs, and their products by quotients below 10^16.
    if (mpz_size(pc.p.get_mpz_t()) <= DecimalGroups::max_limbs) pc.p_at = pool_groups(pc.p);
    pieces.push_back(pc);
    const std::size_t i = pieces.size() - 1;
    const Piece& p = pieces.back();
    if (p.sq == 0) {
        add_run(i, p.a0, p.a1, 1, true);
        return;
    }
    // Slot counts are at most b1 - b0 + 1, below 10^16.
    auto slot_count = [&p](const Whole& b_last) { return low_u64(Whole(b_last - p.b0 + 1)); };
    // Divisors up to p / b1 take every quotient b0 .. b1.
    const Whole split = p.p / p.b1;
    const Whole full_end = split < p.a1 ? split : p.a1;
    if (p.a0 <= full_end) add_run(i, p.a0, full_end, slot_count(p.b1), true);
    Whole s = split + 1 > p.a0 ? Whole(split + 1) : p.a0;
    while (s <= p.a1) {
        // Divisors beyond one limb are drawn in decimal groups, where a slot thrown away costs
        // more: their runs hold s / 8 divisors from s, and about 94 slots in 100 are kept.
        Whole e = mpz_size(s.get_mpz_t()) > 1 ? Whole(s + (s >> 3) - 1) : Whole(2 * s - 1);
        if (e > p.a1) e = p.a1;
        add_run(i, s, e, slot_count(p.p / s), false);  // p / s is below b1, as s > p / b1
        s = e + 1;
    }
}

void DivisionPlan::add_run(std::size_t piece, const Whole& a0, const Whole& a1, std::uint64_t slots,
                           bool full) {
    total += (a1 - a0 + 1) * whole_u64(slots);
    runs.push_back(Run{piece, a0, a1 - a0, slots, full, total});
    runs.back().by_groups = mpz_size(a0.get_mpz_t()) > 1 &&
                            mpz_size(a1.get_mpz_t()) <= DecimalGroups::max_limbs &&
                            mpz_size(pieces[piece].p.get_mpz_t()) <= DecimalGroups::max_limbs;
}

std::size_t DivisionPlan::first_key_above(std::uint64_t t) const {
    std::size_t r = bucket_first[t >> bucket_shift];
    // Past every key only when the last key was cut to 2^64 - 1: the last run.
    while (r + 1 < top_keys.size() && top_keys[r] <= t) ++r;
    return r;
}

const DivisionPlan::Run& DivisionPlan::draw_run(RandomDraws& draws, DivisionScratch& s) const {
    static_assert(sizeof(std::size_t) == sizeof(std::uint64_t));
    for (;;) {
        // The slot's top limb, uniform over 0 .. top_last.
        std::uint64_t t = 0;
        if (top_last < ~std::uint64_t{0}) {
            t = draws.index(top_last + 1);
        } else {
            set_u64(s.slot.get_mpz_t(), top_last);
            draws.up_to(s.slot, s.slot);
            t = low_u64(s.slot);
        }
        const std::size_t r = first_key_above(t);
        // A single limb is the slot itself. Otherwise every slot of this top limb is in
        // run r when the run before it ended at a lower one, and none can pass the last
        // slot when the top limb is below the last one's.
        if (top_shift == 0 || (t < top_last && (r == 0 || top_keys[r - 1] != t))) return runs[r];
        // The other limbs decide: drawn as the whole slot would have been, and a slot past
        // the last is drawn again from the top limb.
        draws.up_to(s.low, low_last);
        set_u64(s.slot.get_mpz_t(), t);
        mpz_mul_2exp(s.slot.get_mpz_t(), s.slot.get_mpz_t(), static_cast<mp_bitcnt_t>(top_shift));
        mpz_add(s.slot.get_mpz_t(), s.slot.get_mpz_t(), s.low.get_mpz_t());
        if (s.slot > last) continue;
        return *std::upper_bound(runs.begin(), runs.end(), s.slot,
                                 [](const Whole& x, const Run& run) { return x < run.end; });
    }
}

std::int64_t DivisionPlan::draw(Random& random, Whole& n1, Whole& d, DivisionScratch& s) const {
    RandomDraws draws(random);
    const DivisionDraw drawn = draw_for_text(draws, n1, d, s.n1_groups, s.d_groups, s);
    if (drawn.in_groups) {
        whole_from_groups(s.n1_groups, drawn.n1_negative, n1);
        whole_from_groups(s.d_groups, drawn.d_negative, d);
    }
    return drawn.quotient;
}

DivisionDraw DivisionPlan::draw_for_text(RandomDraws& draws, Whole& n1, Whole& d,
                                         DecimalGroups& n1_groups, DecimalGroups& d_groups,
                                         DivisionScratch& s) const {
    for (;;) {
        // A slot of a run is a divisor of the run and one of its quotient slots, each uniform.
        const Run& run = draw_run(draws, s);
        const Piece& pc = pieces[run.piece];
        if (run.by_groups) {
            // The same draws in decimal groups, in the same order.
            if (!run.in_pool) {
                run.a0_at = pool_groups(run.a0);
                run.span_at = pool_groups(run.a_span);
                run.in_pool = true;
            }
            draws.groups(s.offset, run.a_span, pooled(run.span_at));
            add_groups(used_groups(s.offset), pooled(run.a0_at), d_groups);
            const std::uint64_t b_offset = run.slots == 1 ? 0 : draws.index(run.slots);
            const auto b = static_cast<std::int64_t>(b_offset + low_u64(pc.b0));
            multiply_groups(d_groups, static_cast<std::uint64_t>(b), n1_groups);
            if (!run.full && compare_groups(used_groups(n1_groups), pooled(pc.p_at)) > 0) continue;
            return {b * pc.sq, true, b != 0 && pc.sd * pc.sq < 0, pc.sd < 0};
        }
        // The divisor's magnitude a straight into d, its sign set last.
        draws.up_to(d, run.a_span);
        mpz_add(d.get_mpz_t(), d.get_mpz_t(), run.a0.get_mpz_t());
        const std::uint64_t b_offset = run.slots == 1 ? 0 : draws.index(run.slots);
        // Quotients are below 10^16 in magnitude.
        const auto b = static_cast<std::int64_t>(b_offset + low_u64(pc.b0));
        // The dividend's magnitude a * b is also the bound check.
        mul_u64(n1.get_mpz_t(), d.get_mpz_t(), static_cast<std::uint64_t>(b));
        if (!run.full && n1 > pc.p) continue;
        if (pc.sd < 0) mpz_neg(d.get_mpz_t(), d.get_mpz_t());
        if (pc.sd * pc.sq < 0) mpz_neg(n1.get_mpz_t(), n1.get_mpz_t());
        return {b * pc.sq, false, false, false};
    }
}

}  // namespace numbrook
