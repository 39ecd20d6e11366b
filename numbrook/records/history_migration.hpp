// The upgrades of the history's schema: numbered steps run in order, each committed with its
// version, so that a stop (Ctrl-C) or a kill keeps the steps done and the next start goes on
// with the next one. A long step is done in batches, each committed with the place the step
// got to, so that it goes on from there too. Whoever opens the history may watch: an upgrade
// tells how far it got many times a second, and stops at the next batch, or in the middle of
// a statement (rolled back), when asked to.
//
// One more step is one more row of the list in history_schema.cpp: a version, a title, and
// either the SQL it runs or a BatchedStep that does it in batches.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "numbrook/records/sqlite.hpp"

namespace numbrook {

// How far an upgrade got.
struct UpgradeProgress {
    std::string_view title;  // what the step does: "the coach's facts"
    std::size_t step = 0;    // from 1
    std::size_t steps = 0;   // the steps this upgrade runs
    std::int64_t done = 0;   // units of the step done
    std::int64_t total = 0;  // its units in all; 0 when not known (a step of SQL)
};

// How an upgrade ended.
enum class UpgradeEnd { Done, Stopped, Failed };

// Whoever watches an upgrade (the screen that shows it).
class UpgradeWatch {
  public:
    virtual ~UpgradeWatch() = default;
    // Called many times a second while a step runs, and when a batch is committed.
    virtual void progress(const UpgradeProgress& p) = 0;
    // True once the player asked to stop: the upgrade ends at once, the step under way rolled
    // back to its last batch.
    virtual bool stop_requested() = 0;
    // Called once, at the end of an upgrade that ran at least one step.
    virtual void ended(UpgradeEnd how) = 0;
};

// Where a step done in batches got to, kept in the file after each batch: two numbers of the
// step's own choosing (the played_at and id of the last session done, for instance).
struct StepPlace {
    std::int64_t first = 0, second = 0;

    // Field by field.
    bool operator==(const StepPlace&) const = default;
};

// What one batch did.
struct Batch {
    StepPlace place;        // where the step is after it
    std::int64_t done = 0;  // the step's units done so far, this batch included
    bool last = false;      // nothing is left to do after it
};

// A step done in batches. Every call runs inside a write transaction that the upgrade opens
// and commits; the first call of a step that starts is start(), and finish() runs in the
// transaction of its last batch.
class BatchedStep {
  public:
    virtual ~BatchedStep() = default;
    // Sets the step up when it starts, not when it goes on after a stop (tables to fill).
    virtual Status start(sql::Database& db) {
        (void)db;
        return {};
    }
    // The step's units of work in all, for the progress shown (read when it starts or goes
    // on; 0 when not known).
    virtual Result<std::int64_t> total(sql::Database& db) = 0;
    // The next batch after `place` (all zero when the step starts). `follows` is true when
    // this object did the batch before, in this run: what it keeps in memory from it still
    // holds; false at the first call, and when another program went on with the step since.
    virtual Result<Batch> next(sql::Database& db, const StepPlace& place, std::int64_t done,
                               bool follows) = 0;
    // Ends the step, after its last batch (indexes, for instance).
    virtual Status finish(sql::Database& db) {
        (void)db;
        return {};
    }
};

// One numbered step.
struct MigrationStep {
    std::int64_t version = 0;  // the schema version the file has once the step is done
    std::string_view title;    // what it does, for the progress shown
    std::string_view sql;      // a step of SQL, run in one transaction (empty: nothing to do)
    std::function<std::unique_ptr<BatchedStep>()> batched;  // when set: a step done in batches
};

// Brings the file from its version (PRAGMA user_version) to the last step's, running the steps
// of higher versions in order, each one's end committed together with its version and the
// application id. A new file (version 0, nothing in it) gets every step in one transaction.
// Another program that upgraded the file meanwhile is taken as it left it. Fails as
// Interrupted, with the steps and batches done kept, when the watch asks to stop.
Status run_migration(sql::Database& db, const std::vector<MigrationStep>& steps,
                     std::int64_t application_id, UpgradeWatch* watch);

}  // namespace numbrook
