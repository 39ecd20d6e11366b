#include "simulated_learners.hpp"

#include <algorithm>
#include <cmath>

#include "numbrook/game/coach_scheduler.hpp"

namespace numbrook::sim {

namespace {

constexpr double seconds_per_day = 86400;
// A right answer worked out, nine times in ten.
constexpr double worked_out_right = 0.9;

// How easy a fact is: small numbers, ties and the easy tables; subtraction and division are
// harder than their inverses.
double ease_of(Operation op, long a, long b) {
    double e = 0;
    const auto has = [&](long n) { return a == n || b == n; };
    switch (op) {
        case Operation::Add:
        case Operation::Sub:
            e = 0.8 - 0.03 * static_cast<double>(a + b - 4);
            if (has(10)) e += 0.25;
            if (std::min(a, b) <= 3) e += 0.15;
            break;
        case Operation::Mul:
        case Operation::Div:
            e = 0.7 - 0.035 * static_cast<double>(a + b - 4);
            if (has(2) || has(10)) e += 0.3;
            if (has(5) || has(11)) e += 0.2;
            break;
    }
    if (a == b) e += 0.15;
    if (op == Operation::Sub || op == Operation::Div) e -= 0.15;
    return std::clamp(e, 0.0, 1.0);
}

double base_compute(Operation op) {
    switch (op) {
        case Operation::Add:
            return 2.0;
        case Operation::Sub:
            return 2.6;
        case Operation::Mul:
            return 3.0;
        case Operation::Div:
            return 3.6;
    }
    return 2;
}

double logistic(double x) {
    return 1 / (1 + std::exp(-x));
}

double normal_cdf(double x) {
    return 0.5 * std::erfc(-x / std::sqrt(2.0));
}

// ACT-R's model of the spacing effect (Pavlik & Anderson 2005).
class ActrLearner : public Learner {
  public:
    ActrLearner(const std::vector<SimFact>& facts, std::uint64_t seed, double start)
        : Learner(facts, seed, start), traces_(facts.size()), prior_(facts.size()) {
        for (std::size_t i = 0; i < facts.size(); ++i) {
            const double m0 = -1.5 + 1.5 * facts[i].ease + p_.knowledge;
            prior_[i] = std::exp(m0) * std::pow(prior_age, prior_decay);
        }
    }
    std::string name() const override { return "ACT-R (Pavlik & Anderson 2005)"; }

    double fluent_chance(std::size_t fact, double at, double bar) const override {
        const double m = activation(fact, psych_at(at));
        const double room = bar - p_.encode - typing(fact);
        if (room <= 0) return 0;
        const double threshold = std::max(tau, std::log(p_.retrieval / room));
        return logistic((m - threshold) / s);
    }

  protected:
    Attempt attempt(std::size_t fact, double at) override {
        advance(at);
        const double u = std::clamp(uniform(), 1e-12, 1 - 1e-12);
        const double a = activation(fact, psych_) + s * std::log(u / (1 - u));
        if (a <= tau) return {false, 0};
        return {true, p_.retrieval * std::exp(-a)};
    }
    void practise(std::size_t fact, double at, bool recalled) override {
        (void)recalled;
        advance(at);
        const double m = activation(fact, psych_);
        traces_[fact].push_back({psych_, c * std::exp(m) + alpha});
    }

  private:
    static constexpr double c = 0.217, alpha = 0.177, tau = -0.704, s = 0.255, h = 0.025;
    // The strength each fact starts with: one old trace of this age (psychological seconds)
    // and decay, weighted to the fact's starting activation.
    static constexpr double prior_age = 2e5, prior_decay = 0.25;
    // A pause longer than this is the time between sessions.
    static constexpr double session_gap = 1800;

    struct Trace {
        double at;     // psychological seconds
        double decay;  // d = c e^m + a, m the activation when it was laid down
    };

    double psych_at(double at) const {
        if (!started_) return psych_;
        const double gap = std::max(0.0, at - real_);
        return psych_ + (gap > session_gap ? h * gap : gap);
    }
    void advance(double at) {
        psych_ = psych_at(at);
        real_ = started_ ? std::max(real_, at) : at;
        started_ = true;
    }
    double activation(std::size_t fact, double psych) const {
        double sum = prior_[fact] * std::pow(prior_age + psych, -prior_decay);
        for (const Trace& t : traces_[fact]) sum += std::pow(std::max(0.5, psych - t.at), -t.decay);
        return std::log(sum);
    }

    std::vector<std::vector<Trace>> traces_;
    std::vector<double> prior_;
    double psych_ = 0, real_ = 0;  // the psychological and the real time of the last call
    bool started_ = false;
};

// Power-law forgetting with stability that grows on spaced retrievals.
class PowerLearner : public Learner {
  public:
    PowerLearner(const std::vector<SimFact>& facts, std::uint64_t seed, double start)
        : Learner(facts, seed, start), m_(facts.size()) {
        for (std::size_t i = 0; i < facts.size(); ++i) {
            const double e = facts[i].ease;
            m_[i].stability = std::exp(-1.0 + 4.0 * e + 2 * p_.knowledge);
            m_[i].difficulty = 9 - 5 * e;
            m_[i].last = start - 25 * seconds_per_day;
        }
    }
    std::string name() const override { return "power-law forgetting (FSRS-style stability)"; }

    double fluent_chance(std::size_t fact, double at, double bar) const override {
        const double r = recall(fact, at);
        const double room = bar - p_.encode - typing(fact);
        if (room <= 0) return 0;
        return r * normal_cdf(std::log(room / (p_.retrieval * slowing(r))) / spread);
    }

  protected:
    Attempt attempt(std::size_t fact, double at) override {
        const double r = recall(fact, at);
        if (uniform() >= r) return {false, 0};
        return {true, p_.retrieval * slowing(r) * std::exp(spread * normal())};
    }
    void practise(std::size_t fact, double at, bool recalled) override {
        Memory& m = m_[fact];
        const double r = recall(fact, at);
        if (recalled) {
            m.stability *= 1 + std::exp(0.3) * (11 - m.difficulty) * std::pow(m.stability, -0.2) *
                                   (std::exp(1.1 * (1 - r)) - 1);
            m.difficulty = std::max(1.0, m.difficulty - 0.15);
        } else {
            const double lapsed = 0.6 * std::pow(m.difficulty, -0.3) *
                                  (std::pow(m.stability + 1, 0.35) - 1) * std::exp(1.6 * (1 - r));
            m.stability = std::clamp(lapsed, 0.02, m.stability);
            m.difficulty = std::min(10.0, m.difficulty + 0.6);
        }
        m.last = at;
    }

  private:
    static constexpr double spread = 0.2;  // of a retrieval's time, in log seconds

    struct Memory {
        double stability = 1;  // days
        double difficulty = 5;
        double last = 0;  // seconds
    };

    double recall(std::size_t fact, double at) const {
        const double days = std::max(0.0, at - m_[fact].last) / seconds_per_day;
        return 1 / (1 + days / (9 * m_[fact].stability));
    }
    // Retrieval is slower the lower the retrievability.
    static double slowing(double r) { return 0.7 * (1 + 3 * (1 - r)); }

    std::vector<Memory> m_;
};

}  // namespace

std::vector<SimFact> fact_set(const std::vector<Operation>& ops, long lo, long hi) {
    std::vector<SimFact> out;
    for (Operation op : ops)
        for (long a = lo; a <= hi; ++a)
            for (long b = lo; b <= hi; ++b) {
                const std::optional<Fact> f = new_fact(op, Whole(a), Whole(b));
                if (!f) continue;
                out.push_back({*f, fact_answer(*f).value_or("?"), a, b, ease_of(op, a, b)});
            }
    return out;
}

Learner::Learner(const std::vector<SimFact>& facts, std::uint64_t seed, double start)
    : facts_(facts), gen_(seed), start_(start) {
    p_.knowledge = -0.25 + 0.5 * uniform();
    p_.retrieval = 1.2 + 0.4 * uniform();
    p_.compute = 0.9 + 0.5 * uniform();
    p_.per_key = 0.22 + 0.08 * uniform();
    p_.encode = 0.45 + 0.15 * uniform();
    p_.reading = 0.8 + 0.8 * uniform();
}

double Learner::typing(std::size_t fact) const {
    // The digits, then Enter.
    return p_.per_key * static_cast<double>(facts_[fact].answer.size() + 1);
}

std::string Learner::wrong_answer(std::size_t fact) {
    const SimFact& f = facts_[fact];
    const long right = std::stol(f.answer);
    const long step = f.fact.op == Operation::Mul ? std::max(1L, std::min(f.a, f.b)) : 1;
    const long off = (uniform() < 0.5 ? -1 : 1) * step * (uniform() < 0.8 ? 1 : 2);
    return std::to_string(right + off == right ? right + 1 : right + off);
}

Reply Learner::answer(std::size_t fact, double at) {
    const Attempt a = attempt(fact, at);
    Reply r;
    bool right = true;
    if (a.recalled) {
        r.thinking = p_.encode + a.seconds;
    } else {
        const SimFact& f = facts_[fact];
        r.thinking = p_.encode + (base_compute(f.fact.op) + 3.0 * (1 - f.ease)) * p_.compute *
                                     std::exp(0.3 * normal());
        right = uniform() < worked_out_right;
    }
    r.seconds = r.thinking + typing(fact);
    r.typed = right ? facts_[fact].answer : wrong_answer(fact);
    // Every right answer is practice; a wrong one is followed by the answer read.
    if (right) practise(fact, at + r.seconds, a.recalled);
    return r;
}

double Learner::study(std::size_t fact, double at) {
    const double took = p_.reading + typing(fact);
    practise(fact, at + took, false);
    return took;
}

std::unique_ptr<Learner> make_learner(const std::string& model, const std::vector<SimFact>& facts,
                                      std::uint64_t seed, double start) {
    if (model == "actr") return std::make_unique<ActrLearner>(facts, seed, start);
    return std::make_unique<PowerLearner>(facts, seed, start);
}

}  // namespace numbrook::sim
