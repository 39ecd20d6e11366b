#include "numbrook/question_generator.hpp"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <optional>
#include <stdexcept>
#include <utility>

namespace numbrook {

namespace {

const std::string& sign_of(const std::string& code) {
    static const std::array<std::string, 4> signs = {"+", "-", "*", "/"};
    if (code.size() == 1 && code[0] >= '0' && code[0] <= '3') return signs[code[0] - '0'];
    throw std::invalid_argument("unknown operation code: " + code);
}

bool is_division(const std::string& code) {
    return code == "3";
}

bool bracket_mode(const std::string& mode) {
    return mode == "1";
}

std::string join(std::initializer_list<std::string_view> parts) {
    std::string out;
    for (std::string_view part : parts) out += part;
    return out;
}

struct Bounds {
    Whole lo, hi;
};

// The operand range, when both bounds are whole numbers in order.
std::optional<Bounds> config_bounds(const GameConfig& config) {
    std::optional<Whole> lo = config_whole(config.ran_num1);
    std::optional<Whole> hi = config_whole(config.ran_num2);
    if (!lo || !hi || *lo > *hi) return std::nullopt;
    return Bounds{std::move(*lo), std::move(*hi)};
}

// The three division settings, each on when truthy.
struct DivisionRules {
    bool n1_not_below_n2 = false;  // CheckNum1IsGreaterNum2: n1 < n2 is refused
    bool n2_not_below_n1 = false;  // CheckNum2IsGreaterNum1: n1 > n2 is refused
    bool answer_not_one = false;   // CheckAnsIs1: the quotient 1 is refused
    bool operator==(const DivisionRules&) const = default;
};

DivisionRules division_rules(const Settings& setting) {
    return {setting.truthy("CheckNum1IsGreaterNum2"), setting.truthy("CheckNum2IsGreaterNum1"),
            setting.truthy("CheckAnsIs1")};
}

// Quotients must stay below 10^16 in magnitude.
const Whole& max_quotient() {
    static const Whole q("9999999999999999");
    return q;
}

// Whether n1 / n2 is a division a Normal question may ask.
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

}  // namespace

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
        Whole a0;           // first divisor magnitude of the run
        Whole slots;        // quotient slots b0 .. b0 + slots - 1 for each divisor
        bool full = false;  // every slot is an allowed pair
        Whole start, end;   // slot numbers start .. end - 1 over the whole plan
    };

    Whole lo, hi;
    DivisionRules rules;
    std::vector<Piece> pieces;
    std::vector<Run> runs;
    Whole total;  // number of slots; 0 exactly when no division fits

    DivisionPlan(Whole low, Whole high, DivisionRules r);
    bool fits(const Whole& low, const Whole& high, const DivisionRules& r) const {
        return r == rules && low == lo && high == hi;
    }
    // A pair drawn uniformly from the allowed ones; requires total > 0.
    std::pair<Whole, Whole> draw(Random& random) const;

  private:
    void add_piece(Piece pc);
    void add_run(std::size_t piece, const Whole& a0, const Whole& a1, const Whole& slots,
                 bool full);
};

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
    pieces.push_back(pc);
    const std::size_t i = pieces.size() - 1;
    const Piece& p = pieces.back();
    if (p.sq == 0) {
        add_run(i, p.a0, p.a1, 1, true);
        return;
    }
    // Divisors up to p / b1 take every quotient b0 .. b1.
    const Whole split = p.p / p.b1;
    const Whole full_end = split < p.a1 ? split : p.a1;
    if (p.a0 <= full_end) add_run(i, p.a0, full_end, Whole(p.b1 - p.b0 + 1), true);
    Whole s = split + 1 > p.a0 ? Whole(split + 1) : p.a0;
    while (s <= p.a1) {
        Whole e = 2 * s - 1;
        if (e > p.a1) e = p.a1;
        Whole most = p.p / s;  // below b1, as s > p / b1
        add_run(i, s, e, Whole(most - p.b0 + 1), false);
        s = e + 1;
    }
}

void DivisionPlan::add_run(std::size_t piece, const Whole& a0, const Whole& a1, const Whole& slots,
                           bool full) {
    Run run;
    run.piece = piece;
    run.a0 = a0;
    run.slots = slots;
    run.full = full;
    run.start = total;
    total += (a1 - a0 + 1) * slots;
    run.end = total;
    runs.push_back(std::move(run));
}

std::pair<Whole, Whole> DivisionPlan::draw(Random& random) const {
    const Whole last = total - 1;
    Whole offset, a, b;
    for (;;) {
        const Whole slot = random.between(0, last);
        const auto run = std::upper_bound(runs.begin(), runs.end(), slot,
                                          [](const Whole& x, const Run& r) { return x < r.end; });
        const Piece& pc = pieces[run->piece];
        offset = slot - run->start;
        mpz_tdiv_qr(a.get_mpz_t(), b.get_mpz_t(), offset.get_mpz_t(), run->slots.get_mpz_t());
        a += run->a0;
        b += pc.b0;
        if (!run->full && a * b > pc.p) continue;
        Whole d = pc.sd * a;
        Whole n1 = pc.sq * b * d;
        return {std::move(n1), std::move(d)};
    }
}

namespace {

Num apply(const std::string& code, const Num& x, const Num& y) {
    switch (code[0]) {
        case '0':
            return num_add(x, y);
        case '1':
            return num_sub(x, y);
        case '2':
            return num_mul(x, y);
        default:
            return num_div(x, y);
    }
}

bool is_zero(const Num& v) {
    if (const Whole* w = std::get_if<Whole>(&v)) return sgn(*w) == 0;
    return std::get<double>(v) == 0.0;
}

// The value of a Bracket question, or nothing when one of its divisions has a zero divisor.
std::optional<Num> bracket_value(const Gen_qna& g) {
    if (g.bracket == 0) {
        if (is_division(g.oper1) && sgn(g.n2) == 0) return std::nullopt;
        if (is_division(g.oper2) && sgn(g.n3) == 0) return std::nullopt;
        return apply(g.oper2, apply(g.oper1, Num(g.n1), Num(g.n2)), Num(g.n3));
    }
    if (is_division(g.oper2) && sgn(g.n3) == 0) return std::nullopt;
    Num inner = apply(g.oper2, Num(g.n2), Num(g.n3));
    if (is_division(g.oper1) && is_zero(inner)) return std::nullopt;
    return apply(g.oper1, Num(g.n1), inner);
}

// Whether every Bracket question divides by zero: only when division is the one operation
// and 0 is the one number (otherwise "(n1 s n2) s n3" without "/", or with nonzero n2 and n3,
// is a question).
bool bracket_impossible(const std::vector<std::string>& operation, const Bounds& b) {
    const bool only_division = std::all_of(operation.begin(), operation.end(), is_division);
    return only_division && sgn(b.lo) == 0 && sgn(b.hi) == 0;
}

}  // namespace

Whole randomnum(const DrawContext& ctx) {
    std::optional<Bounds> b = config_bounds(ctx.config);
    if (!b) throw std::logic_error("the number range holds no number to draw");
    return ctx.random.between(b->lo, b->hi);
}

const std::string& randomoper(const DrawContext& ctx) {
    if (ctx.operation.empty()) throw std::logic_error("no operation is enabled");
    return ctx.operation[ctx.random.index(ctx.operation.size())];
}

std::vector<std::string> enabled_operations(const GameConfig& config) {
    std::vector<std::string> ops;
    if (config.add_key == "1") ops.emplace_back("0");
    if (config.minus_key == "1") ops.emplace_back("1");
    if (config.muti_key == "1") ops.emplace_back("2");
    if (config.div_key == "1") ops.emplace_back("3");
    return ops;
}

std::string unplayable_reason(const GameConfig& config, const Settings& setting) {
    const std::vector<std::string> ops = enabled_operations(config);
    if (ops.empty()) return "[Error] You didn't insert operation. Please insert operation again.";
    const std::optional<Whole> rounds = config_whole(config.noround);
    if (!rounds) return "[Error] Round number is not a whole number.";
    if (*rounds < 1) return "[Error] Round number must be at least 1.";
    const std::optional<Whole> lo = config_whole(config.ran_num1);
    const std::optional<Whole> hi = config_whole(config.ran_num2);
    if (!lo || !hi) return "[Error] The number range must be whole numbers.";
    if (*lo > *hi) return "[Error] The lower number is greater than the upper number.";
    const Bounds bounds{*lo, *hi};
    if (bracket_mode(config.mode)) {
        if (bracket_impossible(ops, bounds))
            return "[Error] No bracket question fits this number range.";
    } else if (std::find(ops.begin(), ops.end(), "3") != ops.end()) {
        if (DivisionPlan(bounds.lo, bounds.hi, division_rules(setting)).total == 0)
            return "[Error] No division question fits this number range and the division "
                   "settings.";
    }
    return {};
}

Gen_qna::Gen_qna(const DrawContext& ctx) : ctx_(ctx) {
    n1 = randomnum(ctx_);
    n2 = randomnum(ctx_);
    oper = randomoper(ctx_);
    sign = sign_of(oper);
}

void Gen_qna::re_random() {
    answered_ = false;
    if (!bracket_mode(options)) {
        bracket_drawn_ = false;
        n1 = randomnum(ctx_);
        n2 = randomnum(ctx_);
        oper = randomoper(ctx_);
        sign = sign_of(oper);
        question_str = join({whole_text(n1), " ", sign, " ", whole_text(n2)});
        return;
    }
    std::optional<Bounds> b = config_bounds(ctx_.config);
    if (b && bracket_impossible(ctx_.operation, *b))
        throw std::logic_error("every bracket question of this range divides by zero");
    bracket_drawn_ = true;
    // Questions with a zero divisor are drawn again in full, so the kept one is uniform
    // among those without.
    for (;;) {
        n1 = randomnum(ctx_);
        n2 = randomnum(ctx_);
        n3 = randomnum(ctx_);
        oper1 = randomoper(ctx_);
        oper2 = randomoper(ctx_);
        sign1 = sign_of(oper1);
        sign2 = sign_of(oper2);
        bracket = static_cast<int>(ctx_.random.index(2));
        std::optional<Num> value = bracket_value(*this);
        if (!value) continue;
        answer_ = std::move(*value);
        answered_ = true;
        break;
    }
    const std::string t1 = whole_text(n1), t2 = whole_text(n2), t3 = whole_text(n3);
    if (bracket == 0)
        question_str = join({"(", t1, " ", sign1, " ", t2, ") ", sign2, " ", t3});
    else
        question_str = join({t1, " ", sign1, " (", t2, " ", sign2, " ", t3, ")"});
}

std::string Gen_qna::question() const {
    std::string shown;
    shown.reserve(question_str.size() + 8);
    for (char c : question_str) {
        if (c == '*')
            shown += 'x';
        else if (c == '/')
            shown += "\xc3\xb7";  // ÷
        else
            shown += c;
    }
    shown += " = ?? ";
    return shown;
}

void Gen_qna::settle_division() {
    const DivisionRules rules = division_rules(ctx_.setting);
    if (!division_fits(n1, n2, rules)) {
        std::optional<Bounds> b = config_bounds(ctx_.config);
        if (!b) throw std::logic_error("the number range holds no number to draw");
        if (!plan_ || !plan_->fits(b->lo, b->hi, rules))
            plan_ = std::make_shared<const DivisionPlan>(b->lo, b->hi, rules);
        if (plan_->total == 0) throw std::logic_error("no division fits the number range");
        std::tie(n1, n2) = plan_->draw(ctx_.random);
    }
    question_str = join({whole_text(n1), " / ", whole_text(n2)});
    Whole q;
    mpz_divexact(q.get_mpz_t(), n1.get_mpz_t(), n2.get_mpz_t());
    answer_ = std::move(q);
}

const Num& Gen_qna::answer() {
    // A Bracket question's answer is worked out when it is drawn.
    if (answered_ || bracket_drawn_) return answer_;
    if (oper == "0") {
        answer_ = Whole(n1 + n2);
    } else if (oper == "1") {
        answer_ = Whole(n1 - n2);
    } else if (oper == "2") {
        answer_ = Whole(n1 * n2);
    } else {
        settle_division();
    }
    answered_ = true;
    return answer_;
}

std::string Gen_qna::answer_text() {
    return num_text(answer());
}

int Gen_qna::check(std::string_view line) {
    return line == answer_text() ? 1 : 0;
}

}  // namespace numbrook
