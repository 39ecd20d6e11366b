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
    // By fact: its box before the session, its box after, and its slowest answer.
    struct Seen {
        int first_box;
        int last_box;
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
        const auto [it, first] = facts.try_emplace(key, Seen{a.box_before, a.box_after, i});
        if (first) order.push_back(key);
        it->second.last_box = a.box_after;
        if (a.seconds > answers[it->second.slowest].seconds) it->second.slowest = i;
    }
    s.median = lower_median(std::move(times)).value_or(0);
    s.median_thinking = lower_median(std::move(thinking));
    s.median_typing = lower_median(std::move(typing));
    std::vector<std::size_t> slowest;
    for (const std::string& key : order) {
        const Seen& f = facts.at(key);
        if (f.last_box > f.first_box) ++s.moved_up;
        if (f.last_box < f.first_box) ++s.moved_down;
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
