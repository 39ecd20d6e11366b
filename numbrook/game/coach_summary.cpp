#include "numbrook/game/coach_summary.hpp"

#include <algorithm>
#include <map>

namespace numbrook {

namespace {

// The lower median of the times; none without any.
std::optional<double> lower_median(std::vector<double> times) {
    if (times.empty()) return std::nullopt;
    std::sort(times.begin(), times.end());
    return times[(times.size() - 1) / 2];
}

}  // namespace

std::optional<double> CoachAnswer::typing() const {
    if (!thinking) return std::nullopt;
    return std::max(0.0, seconds - *thinking);
}

CoachSummary summarise(const std::vector<CoachAnswer>& answers) {
    CoachSummary s;
    s.questions = answers.size();
    std::vector<double> times, thinking, typing;
    // By fact: whether it was fluent before the session and after its last answer, and its
    // slowest answer.
    struct Seen {
        bool fluent_before;
        bool fluent_after;
        std::size_t slowest;
    };
    std::map<std::string, Seen> facts;
    std::vector<std::string> order;  // facts in the order first asked
    for (std::size_t i = 0; i < answers.size(); ++i) {
        const CoachAnswer& a = answers[i];
        switch (a.outcome()) {
            case AnswerOutcome::InTarget:
                ++s.in_target;
                break;
            case AnswerOutcome::Slow:
                ++s.slow;
                break;
            case AnswerOutcome::Wrong:
                ++s.wrong;
                break;
        }
        times.push_back(a.seconds);
        if (a.thinking) {
            thinking.push_back(*a.thinking);
            typing.push_back(*a.typing());
        }
        const std::string key = fact_text(a.fact);
        const auto [it, first] = facts.try_emplace(key, Seen{a.fluent_before, a.fluent_after, i});
        if (first) order.push_back(key);
        it->second.fluent_after = a.fluent_after;
        if (a.seconds > answers[it->second.slowest].seconds) it->second.slowest = i;
    }
    s.median = lower_median(std::move(times)).value_or(0);
    s.median_thinking = lower_median(std::move(thinking));
    s.median_typing = lower_median(std::move(typing));
    std::vector<std::size_t> slowest;
    s.facts = order.size();
    for (const std::string& key : order) {
        const Seen& f = facts.at(key);
        if (f.fluent_after) ++s.fluent;
        if (f.fluent_after && !f.fluent_before) ++s.newly_fluent;
        slowest.push_back(f.slowest);
    }
    std::stable_sort(slowest.begin(), slowest.end(), [&](std::size_t x, std::size_t y) {
        return answers[x].seconds > answers[y].seconds;
    });
    if (slowest.size() > listed_slowest) slowest.resize(listed_slowest);
    for (std::size_t i : slowest) s.slowest.push_back(answers[i]);
    return s;
}

}  // namespace numbrook
