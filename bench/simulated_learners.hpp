// Simulated learners of arithmetic facts for the learning benchmark: two published models of
// memory, each with an arithmetic fallback (a fact not recalled is worked out, slowly and right
// nine times in ten), typing time, and the time to read the right answer after a miss.
//
// - ActrLearner: the ACT-R model of the spacing effect of Pavlik & Anderson (2005): every
//   practice adds a trace that decays as a power of its age, with a decay that grows with the
//   fact's activation when it was laid down (c = 0.217, a = 0.177), recall when the activation
//   with its logistic noise passes the threshold (tau = -0.704, s = 0.255), retrieval taking
//   F e^-A, and the time between sessions counting h = 0.025 of its length.
// - PowerLearner: power-law forgetting, R = (1 + t / 9S)^-1 (FSRS's curve before version 4.5),
//   with a stability that grows on each retrieval by more the lower the retrievability was (so
//   a retrieval minutes after the last one adds almost nothing), falls on a lapse, and grows
//   less for a difficult fact; retrieval slower the lower the retrievability.
//
// Most facts start right but slow: each fact has an ease (small numbers, ties, x 2, x 5, x 10
// and + 10 are easier; subtraction and division harder than their inverses) that sets its
// starting strength, and each learner a knowledge, speeds and typing of their own, all drawn
// from a seed.
#pragma once

#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "numbrook/game/coach_fact.hpp"
#include "numbrook/game/game_config.hpp"

namespace numbrook::sim {

// One fact of a set, with the two numbers it is made of and its ease (0 hardest, 1 easiest).
struct SimFact {
    Fact fact;
    std::string answer;
    long a = 0, b = 0;
    double ease = 0;
};

// The facts of the operations over lo..hi, as the coach makes them (new_fact).
std::vector<SimFact> fact_set(const std::vector<Operation>& ops, long lo, long hi);

// What a learner types and how long it takes.
struct Reply {
    std::string typed;
    double thinking = 0;  // from the question shown to the first key
    double seconds = 0;   // from the question shown to Enter
};

// A learner's own speeds and knowledge.
struct Profile {
    double knowledge = 0;    // added to every fact's starting strength
    double retrieval = 1.5;  // seconds: the scale of a retrieval's time
    double compute = 1.0;    // the factor of the time to work a fact out
    double per_key = 0.2;    // seconds a key
    double encode = 0.35;    // seconds to read a question
    double reading = 1.2;    // seconds to read the right answer after a miss
};

class Learner {
  public:
    // The learner of the facts as they stand at `start` (seconds).
    Learner(const std::vector<SimFact>& facts, std::uint64_t seed, double start);
    virtual ~Learner() = default;
    // The answer to a fact asked at `at` (seconds).
    Reply answer(std::size_t fact, double at);
    // After a miss: the right answer read and typed, starting at `at`; the seconds it took.
    double study(std::size_t fact, double at);
    // The chance that an answer at `at` would be right within the bar.
    virtual double fluent_chance(std::size_t fact, double at, double bar) const = 0;
    // The model's name for the table.
    virtual std::string name() const = 0;
    const std::vector<SimFact>& facts() const { return facts_; }

  protected:
    // How a retrieval attempt at `at` goes: recalled or not, and the retrieval's seconds when
    // recalled. Changes nothing.
    struct Attempt {
        bool recalled = false;
        double seconds = 0;
    };
    virtual Attempt attempt(std::size_t fact, double at) = 0;
    // A practice of the fact at `at`: recalled, or the answer worked out or read.
    virtual void practise(std::size_t fact, double at, bool recalled) = 0;

    double typing(std::size_t fact) const;
    double uniform() { return std::uniform_real_distribution<double>(0, 1)(gen_); }
    double normal() { return std::normal_distribution<double>(0, 1)(gen_); }

    const std::vector<SimFact>& facts_;
    std::mt19937_64 gen_;
    Profile p_;
    double start_;

  private:
    std::string wrong_answer(std::size_t fact);
};

// The learner of a model: "actr" or "power".
std::unique_ptr<Learner> make_learner(const std::string& model, const std::vector<SimFact>& facts,
                                      std::uint64_t seed, double start);

}  // namespace numbrook::sim
