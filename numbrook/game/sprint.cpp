#include "numbrook/game/sprint.hpp"

#include <algorithm>

#include "numbrook/game/question.hpp"

namespace numbrook {

namespace {

// The usual ranges: 2..100, and 2..12 for the first operand of x and the divisors of ÷.
constexpr SprintRange usual_numbers{2, 100}, usual_small{2, 12};

// Draws beyond this many give the question asked just before, if the setup has no other.
constexpr int redraws = 8;

std::string number_text(std::int64_t n) {
    return whole_text(whole_i64(n));
}

std::int64_t draw(Random& random, const SprintRange& r) {
    return get_i64(random.between(whole_i64(r.lo), whole_i64(r.hi)));
}

SprintQuestion draw_once(const SprintSetup& setup, Random& random) {
    const Operation op = setup.ops[random.index(setup.ops.size())];
    const SprintRange numbers = setup.range.value_or(usual_numbers);
    // The first operand of x and the divisors of ÷.
    SprintRange small = setup.range.value_or(usual_small);
    if (op == Operation::Div) small.lo = std::max<std::int64_t>(small.lo, 1);
    const bool with_small = op == Operation::Mul || op == Operation::Div;
    const std::int64_t a = draw(random, with_small ? small : numbers);
    const std::int64_t b = draw(random, numbers);
    SprintQuestion q;
    q.fact.op = op;
    switch (op) {
        case Operation::Add:
            q.fact.a = number_text(a);
            q.fact.b = number_text(b);
            q.answer = number_text(a + b);
            break;
        case Operation::Sub:
            q.fact.a = number_text(a + b);
            q.fact.b = number_text(a);
            q.answer = number_text(b);
            break;
        case Operation::Mul:
            q.fact.a = number_text(a);
            q.fact.b = number_text(b);
            q.answer = number_text(a * b);
            break;
        case Operation::Div:
            q.fact.a = number_text(a * b);
            q.fact.b = number_text(a);
            q.answer = number_text(b);
            break;
    }
    return q;
}

// The lower median; the times must not be empty.
double lower_median(std::vector<double> times) {
    std::sort(times.begin(), times.end());
    return times[(times.size() - 1) / 2];
}

}  // namespace

std::string sprint_operations(const SprintSetup& setup) {
    std::string s;
    for (Operation op : {Operation::Add, Operation::Sub, Operation::Mul, Operation::Div})
        if (std::find(setup.ops.begin(), setup.ops.end(), op) != setup.ops.end())
            s += shown_sign(op);
    return s;
}

std::string sprint_setup_text(const SprintSetup& setup) {
    std::string s = sprint_operations(setup) + ", ";
    if (setup.range) s += number_text(setup.range->lo) + ".." + number_text(setup.range->hi) + ", ";
    return s + number_text(setup.seconds) + " s";
}

SprintQuestion draw_sprint_question(const SprintSetup& setup, Random& random,
                                    const Fact* previous) {
    SprintQuestion q = draw_once(setup, random);
    for (int i = 0; previous && q.fact == *previous && i < redraws; ++i)
        q = draw_once(setup, random);
    return q;
}

std::int64_t SprintRace::score() const {
    return std::count_if(answers.begin(), answers.end(),
                         [](const SprintAnswer& a) { return a.right; });
}

std::int64_t SprintRace::misses() const {
    return static_cast<std::int64_t>(answers.size()) - score();
}

SprintFigures sprint_figures(const SprintRace& race) {
    SprintFigures f;
    f.score = race.score();
    f.misses = race.misses();
    if (race.raced > 0) f.per_minute = static_cast<double>(f.score) * 60.0 / race.raced;
    // Each question answered right: its whole time and its misses.
    std::vector<SprintSlowQuestion> done;
    double spent = 0;
    std::int64_t missed = 0;
    for (const SprintAnswer& a : race.answers) {
        spent += a.seconds;
        if (!a.right) {
            ++missed;
            continue;
        }
        done.push_back({a.fact, a.expected, spent, missed});
        spent = 0;
        missed = 0;
    }
    for (Operation op : {Operation::Add, Operation::Sub, Operation::Mul, Operation::Div}) {
        std::vector<double> times;
        for (const SprintSlowQuestion& q : done)
            if (q.fact.op == op) times.push_back(q.seconds);
        if (!times.empty()) f.medians.emplace_back(op, lower_median(std::move(times)));
    }
    std::stable_sort(done.begin(), done.end(),
                     [](const SprintSlowQuestion& x, const SprintSlowQuestion& y) {
                         return x.seconds > y.seconds;
                     });
    if (done.size() > sprint_listed_slowest) done.resize(sprint_listed_slowest);
    f.slowest = std::move(done);
    return f;
}

SprintBests with_race(const SprintBests& before, const SprintRace& race) {
    SprintBests after = before;
    if (after.today && after.today->date != race.date) after.today.reset();
    // A race ended early, or without a right answer, is no record.
    if (!race.finished || race.score() == 0) return after;
    const SprintBest mine{race.score(), race.date};
    if (!after.setup || mine.score > after.setup->score) after.setup = mine;
    if (!after.today || mine.score > after.today->score) after.today = mine;
    return after;
}

std::string sprint_daily_seed(const std::string& date, const SprintSetup& setup) {
    return "Numbrook daily " + date + " (" + sprint_setup_text(setup) + ")";
}

std::string sprint_share_line(const SprintRace& race) {
    return sprint_daily_seed(race.date, race.setup) + ": " + number_text(race.score());
}

}  // namespace numbrook
