// The coach's scheduler as it was before its memory model: five boxes and due days, kept for
// the learning benchmark's arm "five boxes". A pure function of the table of facts met, the
// day, the answers of the session so far and the random draws of new facts.
//
// Order: a fact missed or answered slowly in this session comes back as the fourth question
// after it (the third or fifth when that place is taken); then the facts due, most overdue
// first (among equally overdue ones the last missed, then the last slow, then the lowest box);
// then a mix of new facts and reviews of facts not yet due (lowest box first). The share of
// new facts in the mix starts at one half and moves by a tenth after each answer: up while the
// session's rate of answers right within target is 85 % or more, down while it is below. No
// two questions of one operation follow each other while another operation has one to ask.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "numbrook/game/coach_fact.hpp"
#include "numbrook/game/coach_scheduler.hpp"
#include "numbrook/seams/random.hpp"

namespace numbrook::five_box {

// How an answer went: wrong, right but slower than the target, or right within it.
enum class Outcome { Wrong, Slow, InTarget };

// The boxes, and the days until a fact of each box is due again (box 1 is due the same day).
inline constexpr int top_box = 5;
inline constexpr std::array<std::int64_t, top_box> box_days = {0, 1, 3, 7, 21};

// A fact as the history kept it.
struct BoxFact {
    Fact fact;
    int box = 1;                       // 1 .. top_box
    std::int64_t due = 0;              // the day number it is due
    Outcome last = Outcome::InTarget;  // how its last answer went
};

// The box after an answer: up one (at most top_box) within target, else 1.
int next_box(int box, Outcome outcome);
// The day a fact of this box is due when it was answered on `day`.
std::int64_t due_day(int box, std::int64_t day);

// Where new facts come from: their operations and the range of their numbers.
using NewFactRule = FactRange;

// Why a fact is asked.
enum class PickKind { Repeat, Due, New, Review };

// The fact to ask next: its place in the table and why it is asked.
struct Pick {
    std::size_t fact = 0;
    PickKind kind = PickKind::Due;
};

// The rate of answers right within target that the mix of new facts aims at, in percent.
inline constexpr std::size_t wanted_percent = 85;
// A fact missed is asked again as this many-th question after it.
inline constexpr std::size_t repeat_after = 4;

class CoachScheduler {
  public:
    // Whether a fact outside the table was met before (a table read in part); none: never.
    using Known = std::function<bool(const Fact&)>;

    // The facts met (in any order) on day `today`, where new facts come from, and which facts
    // outside the table are no new facts.
    CoachScheduler(std::vector<BoxFact> facts, std::int64_t today, NewFactRule rule,
                   Known known = {});

    // The next fact to ask (a new fact joins the table); nothing when no fact is left.
    std::optional<Pick> next(Random& random);
    // How the answer to the last pick went: moves its box and due day, brings it back later
    // when it was missed or slow, and moves the share of new facts.
    void answered(Outcome outcome);

    // The table: the facts met, then the new facts in the order asked.
    const BoxFact& fact(std::size_t i) const { return facts_[i]; }
    std::size_t size() const { return facts_.size(); }
    // The share of new facts in the mix, from 0 to 1.
    double new_share() const { return share_; }
    // How many facts are due on or before `day`.
    std::size_t due_by(std::int64_t day) const;

  private:
    using Queue = std::vector<std::size_t>;
    using Before = bool (*)(const BoxFact&, const BoxFact&);
    struct Queues {
        std::array<Queue, 4> by_op;       // fact indexes, each sorted by the queue's order
        std::array<std::size_t, 4> at{};  // the next place in each
    };

    Pick pick(std::size_t fact, PickKind kind);
    // The first fact of the queues in their order, of another operation than the last when
    // one has any.
    std::optional<std::size_t> take(Queues& q, Before before);
    std::optional<std::size_t> take_repeat(bool early);
    std::optional<std::size_t> draw_new(Random& random);

    std::vector<BoxFact> facts_;
    std::vector<bool> asked_;                             // by fact: asked in this session
    std::unordered_map<std::string, std::size_t> index_;  // fact_text -> place
    std::int64_t today_;
    NewFactRule rule_;
    Known known_;
    Queues due_, review_;
    std::vector<std::pair<std::size_t, std::size_t>> repeats_;  // question number, fact
    std::optional<Operation> last_op_;
    std::optional<std::size_t> last_;  // the fact picked last
    std::size_t questions_ = 0;        // picks made
    std::size_t answers_ = 0, in_target_ = 0;
    double share_ = 0.5;
    double credit_ = 0;  // the new facts owed to the mix, in fractions of one
};

}  // namespace numbrook::five_box
