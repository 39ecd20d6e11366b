// What the coach asks next: a pure function of the facts met (each with its memory model's
// state and last asks), the moment, the range of the session and the random draws.
//
// A session asks every fact once before it asks any twice, in this order: the facts due (whose
// chance of a fluent answer has fallen below the plan's retention, or whose last answer was
// wrong, however recent the miss), the least likely to be fluent first; then new facts of the
// range, the easiest first, while fewer than `held_back_at` facts of the session stand missed;
// then, to fill the time it was given, early reviews of the facts not due, the nearest to being due
// first. Only then does it come back to the facts of the session whose last answer was wrong or
// slow, in the order they were asked, pass after pass; and last to the other facts of the session,
// the one asked longest ago first. So a fact missed comes back after every other fact of the range,
// never massed (the learning benchmark found every re-ask within a session to cost more than it
// gives). No fact is asked twice within `spacing` questions, and a fact missed `set_aside_at` times
// in a day is set aside until the next.
//
// Today's practice (`daily`) asks no early reviews and no fact of the session that was last
// answered right within the bar: it ends when the due facts, the new facts and the facts still
// missed or slow are done.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "numbrook/game/coach_memory.hpp"
#include "numbrook/game/fluency.hpp"
#include "numbrook/seams/random.hpp"

namespace numbrook {

// The operations and the range of a session: every fact it asks lies within them.
struct FactRange {
    std::vector<Operation> ops;  // in the order add, sub, mul, div
    Whole lo = 2, hi = 12;
};

// The new fact of an operation for two numbers of the range: a + b, a x b, and the inverses
// (a + b) - b and (a x b) ÷ b, so that every answer lies in the range too. Nothing for a
// division by zero.
std::optional<Fact> new_fact(Operation op, const Whole& a, const Whole& b);
// The two numbers a fact is made of, as new_fact takes them: the operands of an addition or a
// multiplication, the answer and the second operand of a subtraction or a division; nothing
// when the operands are no whole numbers or a division is not exact.
std::optional<std::pair<Whole, Whole>> fact_numbers(const Fact& f);
// True when the fact's operation is among the range's and both its numbers lie in the range.
bool in_range(const Fact& f, const FactRange& r);

// How a session is run.
struct CoachPlan {
    double bar = default_bar;      // seconds: an answer within it is fluent
    double retention = 0.9;        // a fact is due when its chance of a fluent answer is below this
    bool daily = false;            // today's practice: no early reviews; ends when nothing is left
    std::size_t spacing = 10;      // questions at least between two asks of one fact
    std::size_t set_aside_at = 3;  // misses in one day that set a fact aside until the next
    std::size_t held_back_at = 12;  // facts of the session standing missed that hold back new
};

// Why a fact is asked.
enum class PickKind {
    Due,     // its chance of a fluent answer fell below the retention
    New,     // never asked before
    Review,  // not due, asked early to fill the session
    Again,   // asked before in this session
};

// The fact to ask next: its place in the table and why it is asked.
struct Pick {
    std::size_t fact = 0;
    PickKind kind = PickKind::Due;

    // Field by field.
    bool operator==(const Pick&) const = default;
};

// Why a session ends before its length.
enum class SessionEnd {
    NothingLeft,   // the range holds no fact that may be asked
    TooFewFacts,   // the facts left are fewer than the spacing needs
    DoneForToday,  // today's practice: nothing due, new, missed or slow is left
};

// The next question, or why there is none.
struct Next {
    std::optional<Pick> pick;
    SessionEnd end = SessionEnd::NothingLeft;  // when there is no pick
};

// What a session asks next: the coach's scheduler, or another way of choosing the questions
// (the learning benchmark drives the same session with random drill and others).
class FactChooser {
  public:
    virtual ~FactChooser() = default;
    // The next fact to ask at `at` (seconds since 1970 UTC).
    virtual Next next(double at, Random& random) = 0;
    // The answer to the last pick; true when it sets the fact aside for the day.
    virtual bool answered(const FactAnswer& answer) = 0;
    // A fact of the table by its place.
    virtual const FactMemory& fact(std::size_t i) const = 0;
};

class CoachScheduler : public FactChooser {
  public:
    // Whether a fact outside the table was met before (a table read in part); none: never.
    using Known = std::function<bool(const Fact&)>;

    // The facts met (in any order; those outside the range wait), at the session's start `at`
    // (seconds since 1970 UTC) on local day `day`.
    CoachScheduler(std::vector<FactMemory> facts, double at, std::int64_t day, FactRange range,
                   CoachPlan plan = {}, Known known = {});

    Next next(double at, Random& random) override;
    bool answered(const FactAnswer& answer) override;
    const FactMemory& fact(std::size_t i) const override { return facts_[i]; }

    // The table: the facts met, then the new facts in the order asked.
    const std::vector<FactMemory>& facts() const { return facts_; }
    std::size_t size() const { return facts_.size(); }
    // How many facts of the range were due at the start.
    std::size_t due_at_start() const { return due_.size(); }
    // How many facts of the range met so far will be due at `at` (seconds since 1970 UTC).
    std::size_t due_by(double at) const;
    // The minutes a day that keep the range's facts met from falling below the retention, at
    // this many seconds a question: each fact asked once per interval its stability gives (at
    // least a day).
    double minutes_a_day(double seconds_per_question) const;
    const CoachPlan& plan() const { return plan_; }

  private:
    struct Asked {
        std::size_t fact;
        std::size_t question;  // the number of the question that asked it
    };

    bool spaced(std::size_t fact) const;
    Pick pick(std::size_t fact, PickKind kind);
    std::optional<std::size_t> take_list(const std::vector<std::size_t>& list, std::size_t& at);
    std::optional<std::size_t> take_asked(std::deque<Asked>& queue);
    std::optional<std::size_t> take_new(Random& random);
    void list_new_facts(Random& random);
    std::size_t add_fact(Fact f);

    std::vector<FactMemory> facts_;
    std::unordered_map<std::string, std::size_t> index_;  // fact_text -> place
    std::vector<bool> in_range_;                          // by fact
    std::vector<bool> eligible_;                          // by fact: in range, not set aside
    std::size_t eligible_count_ = 0;
    std::vector<std::size_t> asked_at_;  // by fact: the question that asked it last; 0: none
    std::int64_t day_;
    FactRange range_;
    CoachPlan plan_;
    Known known_;
    std::vector<std::size_t> due_, later_;  // by the chance of a fluent answer at the start
    std::size_t due_at_ = 0, later_at_ = 0;
    // New facts: the whole range listed once when it is small, else drawn.
    bool new_listed_ = false, draw_new_ = false;
    std::vector<Fact> new_facts_;
    std::size_t new_at_ = 0;
    std::deque<Asked> again_;          // asks last answered wrong or slow, in order
    std::deque<Asked> asked_;          // every ask, in order
    std::size_t missed_standing_ = 0;  // facts whose last answer was wrong, not asked since
    std::vector<bool> missed_;         // by fact: counted in missed_standing_
    std::optional<std::size_t> last_;  // the fact picked last
    std::size_t questions_ = 0;        // picks made
};

}  // namespace numbrook
