#include "numbrook/records/history_migration.hpp"

#include <sqlite3.h>

#include <optional>
#include <string>

namespace numbrook {

namespace {

// Where the batched step under way got to; dropped once no step is under way.
constexpr const char* place_table =
    "CREATE TABLE IF NOT EXISTS upgrade_steps(version INTEGER PRIMARY KEY, "
    "first INTEGER NOT NULL, second INTEGER NOT NULL, done INTEGER NOT NULL)";

// The SQLite virtual-machine instructions between two calls of the progress handler: a few
// hundred calls a second.
constexpr int instructions_per_look = 100000;

// Tells the watch how far the step got while a statement runs, and stops the statement when
// the watch asks to; never in the middle of a commit.
class Watching {
  public:
    Watching(sql::Database& db, UpgradeWatch* watch, std::size_t steps) : db_(db), watch_(watch) {
        now.steps = steps;
        if (watch_ != nullptr)
            sqlite3_progress_handler(db_.handle(), instructions_per_look, &Watching::look, this);
    }
    ~Watching() {
        if (watch_ != nullptr) sqlite3_progress_handler(db_.handle(), 0, nullptr, nullptr);
    }
    Watching(const Watching&) = delete;
    Watching& operator=(const Watching&) = delete;

    void show() {
        if (watch_ != nullptr) watch_->progress(now);
    }
    bool stop_requested() { return watch_ != nullptr && watch_->stop_requested(); }
    void ended(UpgradeEnd how) {
        if (watch_ != nullptr && ran) watch_->ended(how);
    }
    // Commits with the handler quiet.
    Status commit(sql::Transaction& t) {
        committing_ = true;
        Status s = t.commit();
        committing_ = false;
        return s;
    }
    // The failure to give for a step that failed: Interrupted when the watch stopped it.
    Failure failure(Failure why) {
        if (stop_requested()) return fail_interrupted("the upgrade was stopped");
        return why;
    }

    UpgradeProgress now;
    bool ran = false;  // a step ran

  private:
    static int look(void* self) {
        auto* w = static_cast<Watching*>(self);
        if (w->committing_) return 0;
        w->watch_->progress(w->now);
        return w->watch_->stop_requested() ? 1 : 0;
    }

    sql::Database& db_;
    UpgradeWatch* watch_;
    bool committing_ = false;
};

Status set_version(sql::Database& db, std::int64_t version, std::int64_t application_id) {
    return db.exec("PRAGMA application_id=" + std::to_string(application_id) +
                   "; PRAGMA user_version=" + std::to_string(version));
}

// Runs a batched step to its end inside the caller's transaction (a new file: no batch is
// kept).
Status run_whole(sql::Database& db, const MigrationStep& step) {
    std::unique_ptr<BatchedStep> b = step.batched();
    if (Status s = b->start(db); !s) return s;
    StepPlace place;
    std::int64_t done = 0;
    bool follows = false;
    for (;;) {
        Result<Batch> batch = b->next(db, place, done, follows);
        if (!batch) return std::move(batch).failure();
        if (batch->last) return b->finish(db);
        place = batch->place;
        done = batch->done;
        follows = true;
    }
}

// A new file: every step in one transaction.
Status run_new(sql::Database& db, sql::Transaction& t, const std::vector<MigrationStep>& steps,
               std::int64_t application_id, Watching& w) {
    for (const MigrationStep& step : steps) {
        Status s = step.batched ? run_whole(db, step) : db.exec(std::string(step.sql));
        if (!s) return s;
    }
    if (Status s = set_version(db, steps.back().version, application_id); !s) return s;
    return w.commit(t);
}

// The version of the file, read in the transaction under way.
Result<std::int64_t> version_of(sql::Database& db) {
    return db.query_int("PRAGMA user_version");
}

// A step of SQL, in one transaction; skipped when another program did it meanwhile.
Status run_sql_step(sql::Database& db, const MigrationStep& step, std::int64_t application_id,
                    Watching& w) {
    Result<sql::Transaction> t = sql::Transaction::write(db);
    if (!t) return std::move(t).failure();
    const Result<std::int64_t> v = version_of(db);
    if (!v) return v.failure();
    if (*v >= step.version) return w.commit(*t);
    w.show();
    if (Status s = db.exec(std::string(step.sql)); !s) return s;
    if (Status s = set_version(db, step.version, application_id); !s) return s;
    return w.commit(*t);
}

// A batched step, one transaction per batch, each committed with its place.
Status run_batched_step(sql::Database& db, const MigrationStep& step, std::int64_t application_id,
                        Watching& w) {
    std::unique_ptr<BatchedStep> b = step.batched();
    std::optional<StepPlace> left;  // where this object left the step
    for (;;) {
        Result<sql::Transaction> t = sql::Transaction::write(db);
        if (!t) return std::move(t).failure();
        const Result<std::int64_t> v = version_of(db);
        if (!v) return v.failure();
        if (*v >= step.version) return w.commit(*t);
        if (Status s = db.exec(place_table); !s) return s;
        Result<sql::Statement> read =
            db.prepare("SELECT first, second, done FROM upgrade_steps WHERE version = ?");
        if (!read) return std::move(read).failure();
        read->bind(1, step.version);
        const Result<bool> found = read->step();
        if (!found) return found.failure();
        StepPlace place;
        std::int64_t done = 0;
        if (*found) {
            place = {read->int64(0), read->int64(1)};
            done = read->int64(2);
        }
        read->reset();
        if (!*found)
            if (Status s = b->start(db); !s) return s;
        const bool follows = *found && left && *left == place;
        if (!follows) {
            const Result<std::int64_t> total = b->total(db);
            if (!total) return total.failure();
            w.now.total = *total;
        }
        w.now.done = done;
        w.show();
        Result<Batch> batch = b->next(db, place, done, follows);
        if (!batch) return std::move(batch).failure();
        if (batch->last) {
            if (Status s = b->finish(db); !s) return s;
            Status s = db.exec("DELETE FROM upgrade_steps WHERE version = " +
                               std::to_string(step.version));
            if (s) {
                const Result<std::int64_t> others =
                    db.query_int("SELECT count(*) FROM upgrade_steps");
                if (!others) return others.failure();
                if (*others == 0) s = db.exec("DROP TABLE upgrade_steps");
            }
            if (s) s = set_version(db, step.version, application_id);
            if (s) s = w.commit(*t);
            return s;
        }
        Result<sql::Statement> put = db.prepare(
            "INSERT INTO upgrade_steps(version, first, second, done) VALUES(?,?,?,?) "
            "ON CONFLICT DO UPDATE SET first=excluded.first, second=excluded.second, "
            "done=excluded.done");
        if (!put) return std::move(put).failure();
        put->bind(1, step.version).bind(2, batch->place.first).bind(3, batch->place.second);
        put->bind(4, batch->done);
        if (Status s = put->run(); !s) return s;
        if (Status s = w.commit(*t); !s) return s;
        left = batch->place;
        w.now.done = batch->done;
        w.show();
        if (w.stop_requested()) return fail_interrupted("the upgrade was stopped");
    }
}

}  // namespace

Status run_migration(sql::Database& db, const std::vector<MigrationStep>& steps,
                     std::int64_t application_id, UpgradeWatch* watch) {
    if (steps.empty()) return {};
    std::size_t first = 0;
    Watching w(db, watch, 0);
    // A look that writes nothing (a file whose first step fails is left as it was); each step
    // looks again in its own transaction, another program having perhaps done it meanwhile.
    Result<std::int64_t> v = version_of(db);
    if (!v) return v.failure();
    if (*v == 0) {
        Result<sql::Transaction> t = sql::Transaction::write(db);
        if (!t) return std::move(t).failure();
        v = version_of(db);
        if (!v) return v.failure();
        if (*v == 0) {
            w.now = {steps.front().title, 1, 1, 0, 0};
            return run_new(db, *t, steps, application_id, w);
        }
    }
    while (first < steps.size() && steps[first].version <= *v) ++first;
    const std::size_t count = steps.size() - first;
    for (std::size_t i = first; i < steps.size(); ++i) {
        const MigrationStep& step = steps[i];
        w.now = {step.title, i - first + 1, count, 0, 0};
        w.ran = true;
        Status s = step.batched ? run_batched_step(db, step, application_id, w)
                                : run_sql_step(db, step, application_id, w);
        if (s && i + 1 < steps.size() && w.stop_requested())
            s = fail_interrupted("the upgrade was stopped");
        if (!s) {
            Failure why = w.failure(std::move(s).failure());
            w.ended(why.kind == Failure::Kind::Interrupted ? UpgradeEnd::Stopped
                                                           : UpgradeEnd::Failed);
            return why;
        }
    }
    w.ended(UpgradeEnd::Done);
    return {};
}

}  // namespace numbrook
