#include "five_box_scheduler.hpp"

#include <algorithm>

namespace numbrook::five_box {

int next_box(int box, Outcome outcome) {
    if (outcome != Outcome::InTarget) return 1;
    return std::clamp(box + 1, 1, top_box);
}

std::int64_t due_day(int box, std::int64_t day) {
    return day + box_days[static_cast<std::size_t>(std::clamp(box, 1, top_box) - 1)];
}

namespace {

// How many draws may hit known facts before the range counts as used up.
constexpr int new_fact_tries = 32;
constexpr double share_step = 0.1;

std::size_t slot(Operation op) {
    return static_cast<std::size_t>(op);
}

// Due facts: most overdue first; the last missed, then the last slow; then the lowest box.
bool more_urgent(const BoxFact& x, const BoxFact& y) {
    if (x.due != y.due) return x.due < y.due;
    if (x.last != y.last) return x.last < y.last;
    return x.box < y.box;
}

// Facts not yet due: the lowest box first, then the soonest due.
bool weaker(const BoxFact& x, const BoxFact& y) {
    if (x.box != y.box) return x.box < y.box;
    if (x.due != y.due) return x.due < y.due;
    return x.last < y.last;
}

}  // namespace

CoachScheduler::CoachScheduler(std::vector<BoxFact> facts, std::int64_t today, NewFactRule rule,
                               Known known)
    : facts_(std::move(facts)),
      asked_(facts_.size(), false),
      today_(today),
      rule_(std::move(rule)),
      known_(std::move(known)) {
    index_.reserve(facts_.size());
    for (std::size_t i = 0; i < facts_.size(); ++i) {
        index_.emplace(fact_text(facts_[i].fact), i);
        Queues& q = facts_[i].due <= today ? due_ : review_;
        q.by_op[slot(facts_[i].fact.op)].push_back(i);
    }
    // Ties keep the table's order, so that the same table always gives the same session.
    const auto order = [this](Queues& q, Before before) {
        for (Queue& list : q.by_op)
            std::stable_sort(list.begin(), list.end(), [&](std::size_t x, std::size_t y) {
                return before(facts_[x], facts_[y]);
            });
    };
    order(due_, more_urgent);
    order(review_, weaker);
    if (rule_.lo > rule_.hi) rule_.ops.clear();
}

Pick CoachScheduler::pick(std::size_t fact, PickKind kind) {
    asked_[fact] = true;
    last_ = fact;
    last_op_ = facts_[fact].fact.op;
    ++questions_;
    return {fact, kind};
}

std::optional<std::size_t> CoachScheduler::take(Queues& q, Before before) {
    std::optional<std::size_t> best, same;
    std::size_t best_op = 0;
    for (std::size_t op = 0; op < q.by_op.size(); ++op) {
        const Queue& list = q.by_op[op];
        std::size_t& at = q.at[op];
        while (at < list.size() && asked_[list[at]]) ++at;
        if (at == list.size()) continue;
        const std::size_t head = list[at];
        if (last_op_ && slot(*last_op_) == op) {
            same = head;
            continue;
        }
        if (!best || before(facts_[head], facts_[*best])) {
            best = head;
            best_op = op;
        }
    }
    if (!best) {
        if (!same) return std::nullopt;
        best = same;
        best_op = slot(*last_op_);
    }
    ++q.at[best_op];
    return best;
}

std::optional<std::size_t> CoachScheduler::take_repeat(bool early) {
    if (repeats_.empty()) return std::nullopt;
    const auto first = std::min_element(repeats_.begin(), repeats_.end());
    if (!early && first->first > questions_ + 1) return std::nullopt;
    const std::size_t fact = first->second;
    repeats_.erase(first);
    return fact;
}

std::optional<std::size_t> CoachScheduler::draw_new(Random& random) {
    if (rule_.ops.empty()) return std::nullopt;
    std::vector<Operation> ops;
    for (Operation op : rule_.ops)
        if (!last_op_ || op != *last_op_) ops.push_back(op);
    if (ops.empty()) ops = rule_.ops;
    for (int t = 0; t < new_fact_tries; ++t) {
        const Operation op = ops[random.index(ops.size())];
        const Whole a = random.between(rule_.lo, rule_.hi);
        const Whole b = random.between(rule_.lo, rule_.hi);
        std::optional<Fact> f = numbrook::new_fact(op, a, b);
        if (!f) continue;
        std::string text = fact_text(*f);
        if (index_.contains(text) || (known_ && known_(*f))) continue;
        index_.emplace(std::move(text), facts_.size());
        facts_.push_back({std::move(*f), 1, today_, Outcome::InTarget});
        asked_.push_back(false);
        return facts_.size() - 1;
    }
    return std::nullopt;
}

std::optional<Pick> CoachScheduler::next(Random& random) {
    if (std::optional<std::size_t> f = take_repeat(false)) return pick(*f, PickKind::Repeat);
    if (std::optional<std::size_t> f = take(due_, more_urgent)) return pick(*f, PickKind::Due);
    credit_ += share_;
    const bool want_new = credit_ >= 1;
    if (want_new) credit_ -= 1;
    for (int round = 0; round < 2; ++round) {
        if (want_new == (round == 0)) {
            if (std::optional<std::size_t> f = draw_new(random)) return pick(*f, PickKind::New);
        } else if (std::optional<std::size_t> f = take(review_, weaker)) {
            return pick(*f, PickKind::Review);
        }
    }
    // Nothing else left: a repeat before its place.
    if (std::optional<std::size_t> f = take_repeat(true)) return pick(*f, PickKind::Repeat);
    return std::nullopt;
}

void CoachScheduler::answered(Outcome outcome) {
    if (!last_) return;
    BoxFact& f = facts_[*last_];
    f.box = next_box(f.box, outcome);
    f.due = due_day(f.box, today_);
    f.last = outcome;
    if (outcome != Outcome::InTarget) {
        // The fourth question from here, else the fifth or the third.
        const std::size_t at = questions_ + repeat_after;
        for (std::size_t place : {at, at + 1, at - 1}) {
            const bool taken = std::any_of(repeats_.begin(), repeats_.end(),
                                           [&](const auto& r) { return r.first == place; });
            if (!taken || place == at - 1) {
                repeats_.emplace_back(place, *last_);
                break;
            }
        }
    }
    ++answers_;
    if (outcome == Outcome::InTarget) ++in_target_;
    const bool on_aim = in_target_ * 100 >= wanted_percent * answers_;
    share_ = std::clamp(share_ + (on_aim ? share_step : -share_step), 0.0, 1.0);
    last_.reset();
}

std::size_t CoachScheduler::due_by(std::int64_t day) const {
    return static_cast<std::size_t>(std::count_if(facts_.begin(), facts_.end(),
                                                  [&](const BoxFact& f) { return f.due <= day; }));
}

}  // namespace numbrook::five_box
