#include "numbrook/game/coach_scheduler.hpp"

#include <algorithm>

namespace numbrook {

namespace {

// How many draws may hit known facts before the range counts as used up.
constexpr int new_fact_tries = 32;
// A range with at most this many facts is listed whole, in order of difficulty.
constexpr unsigned long listed_range = 20000;

}  // namespace

std::optional<Fact> new_fact(Operation op, const Whole& a, const Whole& b) {
    switch (op) {
        case Operation::Add:
        case Operation::Mul:
            return Fact{op, whole_text(a), whole_text(b)};
        case Operation::Sub:
            return Fact{op, whole_text(a + b), whole_text(b)};
        case Operation::Div:
            if (sgn(b) == 0) return std::nullopt;
            return Fact{op, whole_text(a * b), whole_text(b)};
    }
    return std::nullopt;
}

std::optional<std::pair<Whole, Whole>> fact_numbers(const Fact& f) {
    const std::optional<Whole> a = parse_whole(f.a), b = parse_whole(f.b);
    if (!a || !b) return std::nullopt;
    switch (f.op) {
        case Operation::Add:
        case Operation::Mul:
            return std::pair<Whole, Whole>(*a, *b);
        case Operation::Sub:
            return std::pair<Whole, Whole>(Whole(*a - *b), *b);
        case Operation::Div:
            if (sgn(*b) == 0 || !mpz_divisible_p(a->get_mpz_t(), b->get_mpz_t()))
                return std::nullopt;
            return std::pair<Whole, Whole>(Whole(*a / *b), *b);
    }
    return std::nullopt;
}

bool in_range(const Fact& f, const FactRange& r) {
    if (std::find(r.ops.begin(), r.ops.end(), f.op) == r.ops.end()) return false;
    const std::optional<std::pair<Whole, Whole>> n = fact_numbers(f);
    return n && r.lo <= n->first && n->first <= r.hi && r.lo <= n->second && n->second <= r.hi;
}

CoachScheduler::CoachScheduler(std::vector<FactMemory> facts, double at, std::int64_t day,
                               FactRange range, CoachPlan plan, Known known)
    : facts_(std::move(facts)),
      in_range_(facts_.size(), false),
      eligible_(facts_.size(), false),
      asked_at_(facts_.size(), 0),
      day_(day),
      range_(std::move(range)),
      plan_(plan),
      known_(std::move(known)),
      missed_(facts_.size(), false) {
    if (range_.lo > range_.hi) range_.ops.clear();
    index_.reserve(facts_.size());
    std::vector<double> chance(facts_.size(), 0);
    const auto set_aside_at = static_cast<std::int64_t>(plan_.set_aside_at);
    for (std::size_t i = 0; i < facts_.size(); ++i) {
        const FactMemory& f = facts_[i];
        index_.emplace(fact_text(f.fact), i);
        in_range_[i] = in_range(f.fact, range_);
        const bool aside = f.memory.last_day == day_ && f.misses_today >= set_aside_at;
        if (aside || !in_range_[i]) continue;
        eligible_[i] = true;
        ++eligible_count_;
        // A fact last answered wrong is due however recent the miss.
        const bool missed = f.recent.count > 0 && !f.recent.asks[0].right;
        chance[i] = fluent_chance(f.memory, at);
        (missed || chance[i] < plan_.retention ? due_ : later_).push_back(i);
    }
    // Ties keep the table's order, so that the same table always gives the same session.
    const auto by_chance = [&](std::size_t x, std::size_t y) { return chance[x] < chance[y]; };
    std::stable_sort(due_.begin(), due_.end(), by_chance);
    std::stable_sort(later_.begin(), later_.end(), by_chance);
}

bool CoachScheduler::spaced(std::size_t fact) const {
    return asked_at_[fact] == 0 || questions_ + 1 >= asked_at_[fact] + plan_.spacing;
}

Pick CoachScheduler::pick(std::size_t fact, PickKind kind) {
    asked_at_[fact] = ++questions_;
    asked_.push_back({fact, questions_});
    if (missed_[fact]) {
        missed_[fact] = false;
        --missed_standing_;
    }
    last_ = fact;
    return {fact, kind};
}

std::optional<std::size_t> CoachScheduler::take_list(const std::vector<std::size_t>& list,
                                                     std::size_t& at) {
    while (at < list.size() && (asked_at_[list[at]] != 0 || !eligible_[list[at]])) ++at;
    if (at == list.size()) return std::nullopt;
    return list[at++];
}

std::optional<std::size_t> CoachScheduler::take_asked(std::deque<Asked>& queue) {
    while (!queue.empty()) {
        const Asked a = queue.front();
        // An entry is stale once its fact was asked again or set aside.
        if (asked_at_[a.fact] != a.question || !eligible_[a.fact]) {
            queue.pop_front();
            continue;
        }
        if (!spaced(a.fact)) return std::nullopt;
        queue.pop_front();
        return a.fact;
    }
    return std::nullopt;
}

std::size_t CoachScheduler::add_fact(Fact f) {
    index_.emplace(fact_text(f), facts_.size());
    facts_.push_back({std::move(f), {}, {}, 0});
    in_range_.push_back(true);
    eligible_.push_back(true);
    ++eligible_count_;
    asked_at_.push_back(0);
    missed_.push_back(false);
    return facts_.size() - 1;
}

void CoachScheduler::list_new_facts(Random& random) {
    new_listed_ = true;
    if (range_.ops.empty()) return;
    const Whole span = range_.hi - range_.lo + 1;
    if (span * span * static_cast<unsigned long>(range_.ops.size()) > listed_range) {
        draw_new_ = true;
        return;
    }
    struct Listed {
        Fact fact;
        long size;  // the sum of its two numbers' sizes: the larger, the harder
    };
    std::vector<Listed> listed;
    const long lo = range_.lo.get_si(), hi = range_.hi.get_si();
    for (Operation op : range_.ops)
        for (long a = lo; a <= hi; ++a)
            for (long b = lo; b <= hi; ++b) {
                std::optional<Fact> f = new_fact(op, Whole(a), Whole(b));
                if (!f || index_.contains(fact_text(*f)) || (known_ && known_(*f))) continue;
                listed.push_back({std::move(*f), std::labs(a) + std::labs(b)});
            }
    // A shuffled pass, the easier facts first.
    for (std::size_t i = listed.size(); i > 1; --i)
        std::swap(listed[i - 1], listed[random.index(i)]);
    std::stable_sort(listed.begin(), listed.end(),
                     [](const Listed& x, const Listed& y) { return x.size < y.size; });
    new_facts_.reserve(listed.size());
    for (Listed& l : listed) new_facts_.push_back(std::move(l.fact));
}

std::optional<std::size_t> CoachScheduler::take_new(Random& random) {
    if (!new_listed_) list_new_facts(random);
    if (missed_standing_ >= plan_.held_back_at) return std::nullopt;
    if (!draw_new_) {
        while (new_at_ < new_facts_.size()) {
            Fact f = new_facts_[new_at_++];
            if (!index_.contains(fact_text(f))) return add_fact(std::move(f));
        }
        return std::nullopt;
    }
    for (int t = 0; t < new_fact_tries; ++t) {
        const Operation op = range_.ops[random.index(range_.ops.size())];
        const Whole a = random.between(range_.lo, range_.hi);
        const Whole b = random.between(range_.lo, range_.hi);
        std::optional<Fact> f = new_fact(op, a, b);
        if (!f || index_.contains(fact_text(*f)) || (known_ && known_(*f))) continue;
        return add_fact(std::move(*f));
    }
    return std::nullopt;
}

Next CoachScheduler::next(double at, Random& random) {
    (void)at;
    if (std::optional<std::size_t> f = take_list(due_, due_at_)) return {pick(*f, PickKind::Due)};
    if (std::optional<std::size_t> f = take_new(random)) return {pick(*f, PickKind::New)};
    if (!plan_.daily)
        if (std::optional<std::size_t> f = take_list(later_, later_at_))
            return {pick(*f, PickKind::Review)};
    if (std::optional<std::size_t> f = take_asked(again_)) return {pick(*f, PickKind::Again)};
    // What is left in the queue of the missed and slow is too recent to ask again yet.
    const bool waiting = std::any_of(again_.begin(), again_.end(), [&](const Asked& a) {
        return asked_at_[a.fact] == a.question && eligible_[a.fact];
    });
    if (plan_.daily && !waiting) return {std::nullopt, SessionEnd::DoneForToday};
    if (!plan_.daily)
        if (std::optional<std::size_t> f = take_asked(asked_)) return {pick(*f, PickKind::Again)};
    return {std::nullopt, eligible_count_ == 0 ? SessionEnd::NothingLeft : SessionEnd::TooFewFacts};
}

bool CoachScheduler::answered(const FactAnswer& answer) {
    if (!last_) return false;
    const std::size_t i = *last_;
    last_.reset();
    FactMemory& f = facts_[i];
    record_answer(f, answer);
    if (f.misses_today >= static_cast<std::int64_t>(plan_.set_aside_at)) {
        eligible_[i] = false;
        --eligible_count_;
        return true;
    }
    if (!within_bar({answer.right, answer.seconds}, plan_.bar)) {
        again_.push_back({i, asked_at_[i]});
        if (!answer.right) {
            missed_[i] = true;
            ++missed_standing_;
        }
    }
    return false;
}

std::size_t CoachScheduler::due_by(double at) const {
    std::size_t n = 0;
    for (std::size_t i = 0; i < facts_.size(); ++i) {
        const FactMemory& f = facts_[i];
        // A new fact picked but not yet answered is not met.
        if (!in_range_[i] || !f.memory.met()) continue;
        const bool missed = f.recent.count > 0 && !f.recent.asks[0].right;
        if (missed || fluent_chance(f.memory, at) < plan_.retention) ++n;
    }
    return n;
}

double CoachScheduler::minutes_a_day(double seconds_per_question) const {
    double per_day = 0;
    for (std::size_t i = 0; i < facts_.size(); ++i)
        if (in_range_[i] && facts_[i].memory.met())
            per_day +=
                1 / std::max(1.0, interval_days(facts_[i].memory.stability, plan_.retention));
    return per_day * seconds_per_question / 60;
}

}  // namespace numbrook
