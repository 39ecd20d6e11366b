// The coach's facts in the history: every Normal-mode question met, with its memory model's
// state, its last three asks and its misses of the day (table `facts`, kept up to date by every
// session the history adds), and what a coach session starts from.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "numbrook/game/coach_scheduler.hpp"
#include "numbrook/records/history_migration.hpp"
#include "numbrook/records/history_session.hpp"
#include "numbrook/records/sqlite.hpp"

namespace numbrook {

class History;

// The table of facts, as history version 5 has it.
extern const char* const facts_schema;

// Writes answers into the table of facts.
class FactRecorder {
  public:
    // Prepares the statements on the history's connection.
    Status prepare(sql::Database& db);
    // One answer: the fact's state, last asks and misses after it. An answer older than the
    // fact's last one changes nothing, and a division that is not exact is no fact.
    Status add(const Fact& f, std::int64_t digits, const FactAnswer& answer);

  private:
    sql::Statement find_, put_;
};

// Fills the empty table of facts by replaying every Normal-mode answer of the history in the
// order played, each at its moment (its session's end less the rounds after it) and held to the
// bar it was asked with (the default bar for games); questions of operands beyond
// drill_digits are no facts.
Status replay_facts(sql::Database& db);
// The same replay as a step of the history's upgrade (history_migration.hpp): in batches of
// sessions in the order played, the facts a batch changed written at its end with its place,
// so that a stop or a kill goes on where it was.
std::unique_ptr<BatchedStep> facts_replay();

// The most facts a session reads: more than a day of questions.
inline constexpr std::int64_t session_facts = 20000;

// The facts of the range that a session starts from, the soonest due first, at most `most`.
// Rows that no program wrote (an unknown operation, an operand that is no number, a state out
// of its bounds) are left out.
Result<std::vector<FactMemory>> read_facts(History& h, const FactRange& range,
                                           std::int64_t most = session_facts);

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

// The days in a row, up to `today`, with a coach session: counted from today when it has one,
// else from the day before; 0 when neither has.
Result<std::int64_t> coach_streak(History& h, std::int64_t today);

// The setup of the last classic game played; nothing before the first.
Result<std::optional<HistorySetup>> last_classic_setup(History& h);

}  // namespace numbrook
