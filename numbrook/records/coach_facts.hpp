// The coach's facts in the history: every Normal-mode question met, with its box and due day
// (table `facts`, kept up to date by every session the history adds), the player's time
// targets, and what a coach session starts from.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "numbrook/game/coach_fact.hpp"
#include "numbrook/records/history_session.hpp"
#include "numbrook/records/sqlite.hpp"

namespace numbrook {

class History;

// The table of facts, which history version 2 adds.
extern const char* const facts_schema;

// The player's time targets: the median time of the history's questions of an operation and
// size (its summary of times), at most longest_target; longest_target for a size never played.
class TimeTargets {
  public:
    explicit TimeTargets(sql::Database& db) : db_(db) {}
    // The target of the operation and size, read once until forget().
    Result<double> target(Operation op, std::int64_t digits);
    // Reads targets afresh from now on (the history has grown).
    void forget() { known_.clear(); }

  private:
    sql::Database& db_;
    sql::Statement rows_;
    bool prepared_ = false;
    std::map<std::pair<Operation, std::int64_t>, double> known_;
};

// Writes answers into the table of facts.
class FactRecorder {
  public:
    // Prepares the statements on the history's connection.
    Status prepare(sql::Database& db);
    // One answer given at played_at (seconds since 1970 UTC), on local day `day`: the fact's
    // new box and due day. An answer older than the fact's last one changes nothing, and a
    // division that is not exact is no fact.
    Status add(const Fact& f, std::int64_t digits, AnswerOutcome outcome, std::int64_t played_at,
               std::int64_t day);

  private:
    sql::Statement find_, put_;
};

// Fills the empty table of facts from every Normal-mode question of the history, in the order
// played, against the player's time targets.
Status rebuild_facts(sql::Database& db);

// The most facts a session reads of the due ones, and of the others.
inline constexpr std::int64_t session_facts = 10000;

// The facts of these operations (all when empty) that a session on day `today` starts from:
// the due ones, most overdue first (then the last missed, the last slow, the lowest box), then
// the others, lowest box first, at most `most` of each. Rows that no program wrote (an
// unknown operation, an operand that is no number) are left out.
Result<std::vector<FactState>> read_facts(History& h, const std::vector<Operation>& ops,
                                          std::int64_t today, std::int64_t most = session_facts);
// How many facts of these operations (all when empty) the history has met, and how many of
// them are due on or before `day`.
struct FactCount {
    std::int64_t met = 0, due = 0;
};
Result<FactCount> count_facts(History& h, const std::vector<Operation>& ops, std::int64_t day);

// Whether the history has met a fact, one lookup at a time.
class FactLookup {
  public:
    explicit FactLookup(History& h) : h_(h) {}
    // True when the fact is in the table; false when not or when the table cannot be read.
    bool known(const Fact& f);

  private:
    History& h_;
    sql::Statement find_;
    bool prepared_ = false;
};

// The setup of the last classic game played; nothing before the first.
Result<std::optional<HistorySetup>> last_classic_setup(History& h);

}  // namespace numbrook
