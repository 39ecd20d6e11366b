// The upgrade of a version-1 history of GAMES games of 20 questions (20 M questions at the
// default 1,000,000) to the version this program writes, against the best single SQL
// statements that build the same tables. The version-1 file is made with SQL alone from the
// history that history_bench builds through the real writer (its sessions, rounds and
// version-1 summaries copied into the version-1 schema), and cached beside it.
//
// Then, each on a fresh copy of it:
//   1. the upgrade as the program runs it (History::open_path for recording), watched: the
//      wall and CPU time of each step and in all;
//   2. the same upgrade stopped by its watch after STOP seconds, then opened again: the time
//      of both runs, to show that the second goes on where the first stopped;
//   3. the baseline: for each table the upgrade builds, one SQL statement (a few user
//      functions of this program give what SQL cannot write: the counts of times as the
//      history encodes them), and for the coach's facts, which its memory model replays answer
//      by answer, the replay in one pass that writes each fact once (replay_facts); then every
//      table of both files compared row for row.
//
// Usage: history_upgrade_bench [--history-dir=DIR] [--games=GAMES] [--stop=SECONDS]
// DIR and GAMES as for history_bench (run it first to build the history).
#include <sqlite3.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "numbrook/records/coach_facts.hpp"
#include "numbrook/records/history.hpp"
#include "numbrook/records/history_summaries.hpp"
#include "numbrook/records/time_histogram.hpp"

namespace {

using namespace numbrook;
namespace fs = std::filesystem;

[[noreturn]] void give_up(const std::string& what) {
    std::fprintf(stderr, "history_upgrade_bench: %s\n", what.c_str());
    std::exit(1);
}

double cpu_seconds() {
    struct rusage u {};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

double wall_seconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

struct Timed {
    double wall = 0, cpu = 0;
};

template <class F>
Timed timed(F&& f) {
    const double w = wall_seconds(), c = cpu_seconds();
    f();
    return {wall_seconds() - w, cpu_seconds() - c};
}

void run(sql::Database& db, const std::string& sql) {
    if (Status s = db.exec(sql); !s) give_up(s.reason() + " in: " + sql.substr(0, 200));
}

std::string take_flag(int& argc, char** argv, const std::string& name, std::string fallback) {
    const std::string prefix = "--" + name + "=";
    for (int i = 1; i < argc; ++i)
        if (std::string(argv[i]).rfind(prefix, 0) == 0) {
            fallback = argv[i] + prefix.size();
            std::copy(argv + i + 1, argv + argc + 1, argv + i);
            --argc;
            break;
        }
    return fallback;
}

void remove_db(const fs::path& p) {
    for (const char* end : {"", "-wal", "-shm"}) fs::remove(p.string() + end);
}

// The version-1 file of the history: its schema made by the first step, its rows copied.
fs::path version_one(const fs::path& source) {
    const fs::path v1 = source.parent_path() / "version-1.sqlite3";
    if (fs::exists(v1)) return v1;
    const fs::path building = source.parent_path() / "version-1-building.sqlite3";
    remove_db(building);
    std::fprintf(stderr, "Making a version-1 history from %s ...\n", source.c_str());
    {
        sql::Database db;
        if (!db.open(building.string(), sql::OpenMode::Create).ok()) give_up("cannot create");
        run(db, "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF; PRAGMA cache_size=-262144");
        run(db, std::string(history_steps().front().sql));
        run(db, "ATTACH '" + source.string() + "' AS src");
        run(db,
            "BEGIN; INSERT INTO setups SELECT * FROM src.setups; "
            "INSERT INTO sessions SELECT id, kind, played_at, utc_offset, local_day, setup_id, "
            "questions, right, accuracy, score, total_time, median_time, rank, source "
            "FROM src.sessions; "
            "INSERT INTO rounds SELECT session_id, number, question, operation, operand1, "
            "operand2, digits, typed, expected, right, seconds FROM src.rounds; "
            "INSERT INTO days SELECT * FROM src.days; "
            "INSERT INTO round_times SELECT * FROM src.round_times; "
            "INSERT INTO bests SELECT * FROM src.bests; "
            "INSERT INTO slowest SELECT * FROM src.slowest; "
            "INSERT INTO misses SELECT * FROM src.misses; COMMIT");
        run(db, "DETACH src; PRAGMA application_id=" + std::to_string(history_application_id) +
                    "; PRAGMA user_version=1");
    }
    fs::rename(building, v1);
    return v1;
}

fs::path fresh_copy(const fs::path& v1, const std::string& name) {
    const fs::path p = v1.parent_path() / name;
    remove_db(p);
    fs::copy_file(v1, p);
    return p;
}

// Prints the steps as they come, and stops after `stop_after` seconds when given.
class BenchWatch : public UpgradeWatch {
  public:
    explicit BenchWatch(double stop_after = -1) : stop_after_(stop_after) {}
    void progress(const UpgradeProgress& p) override {
        if (p.step != step_) {
            end_step();
            step_ = p.step;
            title_ = std::string(p.title);
            started_ = {wall_seconds(), cpu_seconds()};
        }
    }
    bool stop_requested() override {
        return stop_after_ >= 0 && wall_seconds() - begun_ >= stop_after_;
    }
    void ended(UpgradeEnd how) override {
        end_step();
        ended_ = how;
    }
    UpgradeEnd how() const { return ended_; }

  private:
    void end_step() {
        if (step_ == 0) return;
        std::printf("    step %zu (%s): %.2f s wall, %.2f s CPU\n", step_, title_.c_str(),
                    wall_seconds() - started_.wall, cpu_seconds() - started_.cpu);
        step_ = 0;
    }
    double stop_after_, begun_ = wall_seconds();
    std::size_t step_ = 0;
    std::string title_;
    Timed started_;
    UpgradeEnd ended_ = UpgradeEnd::Failed;
};

// The counts of times of a group's answers (seconds, right), encoded as the history keeps
// them; and the same merged from encoded counts.
void times_step(sqlite3_context* ctx, int, sqlite3_value** v) {
    auto* h = static_cast<TimeHistogram**>(sqlite3_aggregate_context(ctx, sizeof(TimeHistogram*)));
    if (*h == nullptr) *h = new TimeHistogram;
    (*h)->add(centis_of(sqlite3_value_double(v[0])), 1, sqlite3_value_int(v[1]) != 0 ? 1 : 0);
}
void merge_step(sqlite3_context* ctx, int, sqlite3_value** v) {
    auto* h = static_cast<TimeHistogram**>(sqlite3_aggregate_context(ctx, sizeof(TimeHistogram*)));
    if (*h == nullptr) *h = new TimeHistogram;
    const std::string_view bytes(static_cast<const char*>(sqlite3_value_blob(v[0])),
                                 static_cast<std::size_t>(sqlite3_value_bytes(v[0])));
    if (Result<TimeHistogram> d = TimeHistogram::decode(bytes); d) (*h)->merge(*d);
}
void times_final(sqlite3_context* ctx) {
    auto* h = static_cast<TimeHistogram**>(sqlite3_aggregate_context(ctx, 0));
    if (h == nullptr || *h == nullptr) {
        sqlite3_result_null(ctx);
        return;
    }
    const std::string out = (*h)->encode();
    sqlite3_result_blob(ctx, out.data(), static_cast<int>(out.size()), SQLITE_TRANSIENT);
    delete *h;
}
// The lower median of the right answers of encoded counts; NULL without one.
void right_median_of(sqlite3_context* ctx, int, sqlite3_value** v) {
    const std::string_view bytes(static_cast<const char*>(sqlite3_value_blob(v[0])),
                                 static_cast<std::size_t>(sqlite3_value_bytes(v[0])));
    const Result<TimeHistogram> h = TimeHistogram::decode(bytes);
    if (!h || !h->right_median()) {
        sqlite3_result_null(ctx);
        return;
    }
    sqlite3_result_double(ctx, *h->right_median());
}
// The first day of the day's month, and of its year.
void month_of(sqlite3_context* ctx, int, sqlite3_value** v) {
    sqlite3_result_int64(ctx, month_start(sqlite3_value_int64(v[0])));
}
void year_of(sqlite3_context* ctx, int, sqlite3_value** v) {
    sqlite3_result_int64(ctx, year_start(sqlite3_value_int64(v[0])));
}

void add_functions(sql::Database& db) {
    sqlite3* h = db.handle();
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    if (sqlite3_create_function(h, "times", 2, flags, nullptr, nullptr, times_step, times_final) !=
            SQLITE_OK ||
        sqlite3_create_function(h, "merge_times", 1, flags, nullptr, nullptr, merge_step,
                                times_final) != SQLITE_OK ||
        sqlite3_create_function(h, "right_median_of", 1, flags, nullptr, right_median_of, nullptr,
                                nullptr) != SQLITE_OK ||
        sqlite3_create_function(h, "month_of", 1, flags, nullptr, month_of, nullptr, nullptr) !=
            SQLITE_OK ||
        sqlite3_create_function(h, "year_of", 1, flags, nullptr, year_of, nullptr, nullptr) !=
            SQLITE_OK)
        give_up("cannot add the functions");
}

// The baseline: one statement per table the upgrade builds.
struct Statement {
    const char* what;
    std::string sql;
    bool then_replay = false;  // replay_facts after the SQL
};

std::vector<Statement> baseline() {
    const std::string all_rounds = " FROM sessions s JOIN rounds r ON r.session_id = s.id ";
    return {
        {"rounds: the time to the first key", "ALTER TABLE rounds ADD COLUMN thinking REAL"},
        {"sessions: the coach sessions by day",
         "CREATE INDEX coach_sessions_by_day ON sessions(local_day) WHERE kind = 'coach'"},
        {"facts: every answer replayed in one pass, each fact written once",
         "ALTER TABLE rounds ADD COLUMN bar REAL; " + std::string(facts_schema), true},
        {"sessions: made anew with the median of right answers and the mark of a game that "
         "counts",
         "CREATE TABLE sessions_v5(id INTEGER PRIMARY KEY, kind TEXT NOT NULL CHECK(kind IN "
         "('classic', 'coach', 'sprint')), played_at INTEGER NOT NULL, utc_offset INTEGER NOT "
         "NULL, local_day INTEGER NOT NULL, setup_id INTEGER REFERENCES setups(id), questions "
         "INTEGER NOT NULL, right INTEGER NOT NULL, accuracy REAL NOT NULL, score TEXT NOT "
         "NULL, total_time REAL NOT NULL, median_time REAL, rank TEXT NOT NULL, source TEXT "
         "UNIQUE, right_median REAL, counts INTEGER NOT NULL DEFAULT 0); "
         "INSERT INTO sessions_v5 SELECT s.*, m.median, coalesce(m.counts, 0) FROM sessions s "
         "LEFT JOIN (SELECT session_id, right_median_of(times(seconds, right)) AS median, "
         "count(*) > 0 AND sum(trim(typed, ' ' || char(9)) = '') = 0 AND 100 * sum(right) >= "
         "80 * count(*) AS counts FROM rounds GROUP BY session_id) m ON m.session_id = s.id; "
         "DROP TABLE sessions; ALTER TABLE sessions_v5 RENAME TO sessions; "
         "CREATE INDEX sessions_by_time ON sessions(played_at); "
         "CREATE INDEX coach_sessions_by_day ON sessions(local_day) WHERE kind = 'coach'; " +
             std::string(day_summaries_schema)},
        {"sprints: their table and indexes",
         "CREATE TABLE sprints(session_id INTEGER PRIMARY KEY REFERENCES sessions(id), seconds "
         "INTEGER NOT NULL, operations TEXT NOT NULL, range_lo INTEGER, range_hi INTEGER, daily "
         "INTEGER NOT NULL, finished INTEGER NOT NULL, score INTEGER NOT NULL, misses INTEGER NOT "
         "NULL); CREATE INDEX sprints_by_setup ON sprints(operations, seconds, range_lo, range_hi, "
         "score) WHERE finished = 1; CREATE INDEX sprint_sessions_by_day ON sessions(local_day) "
         "WHERE kind = 'sprint'"},
        {"day_sessions",
         "INSERT INTO day_sessions SELECT local_day, kind, count(*), sum(counts), "
         "sum(questions), sum(right) FROM sessions GROUP BY local_day, kind"},
        {"time_bins: days",
         "INSERT INTO time_bins(span, start, operation, digits, questions, right, times) SELECT "
         "0, s.local_day, coalesce(r.operation, ''), coalesce(r.digits, 0), count(*), "
         "sum(r.right), times(r.seconds, r.right)" +
             all_rounds + "GROUP BY 2, 3, 4"},
        {"time_bins: months from the days",
         "INSERT INTO time_bins(span, start, operation, digits, questions, right, times) SELECT "
         "1, month_of(start), operation, digits, sum(questions), sum(right), merge_times(times) "
         "FROM time_bins WHERE span = 0 GROUP BY 2, 3, 4"},
        {"time_bins: years from the months",
         "INSERT INTO time_bins(span, start, operation, digits, questions, right, times) SELECT "
         "2, year_of(start), operation, digits, sum(questions), sum(right), merge_times(times) "
         "FROM time_bins WHERE span = 1 GROUP BY 2, 3, 4"},
        {"day_bests",
         "INSERT INTO day_bests SELECT local_day, setup_id, kind, count(*), sum(counts), "
         "min(CASE WHEN counts THEN right_median END), max(CASE WHEN counts THEN accuracy END), "
         "max(CASE WHEN counts THEN right END) FROM sessions WHERE setup_id IS NOT NULL "
         "GROUP BY local_day, setup_id, kind"},
        {"day_slowest",
         "INSERT INTO day_slowest SELECT day, session_id, number, seconds FROM (SELECT "
         "s.local_day AS day, r.session_id, r.number, r.seconds, row_number() OVER (PARTITION "
         "BY s.local_day ORDER BY r.seconds DESC, r.session_id, r.number) AS n" +
             all_rounds + ") WHERE n <= 10"},
        {"day_missed",
         "INSERT INTO day_missed SELECT day, question, expected, misses, last FROM (SELECT day, "
         "question, expected, misses, last, row_number() OVER (PARTITION BY day ORDER BY "
         "misses DESC, last DESC, question) AS n FROM (SELECT s.local_day AS day, r.question, "
         "r.expected, count(*) AS misses, max(s.id) AS last" +
             all_rounds +
             "WHERE r.right = 0 AND r.question NOT GLOB "
             "'*[0-9][0-9][0-9][0-9][0-9][0-9][0-9]*' GROUP BY 1, 2)) WHERE n <= 20"},
        {"facts and misses beyond what a player drills",
         "DELETE FROM facts WHERE digits > 6; DELETE FROM misses WHERE question GLOB "
         "'*[0-9][0-9][0-9][0-9][0-9][0-9][0-9]*'"},
    };
}

// Rows of one file's table that the other lacks, both ways.
std::int64_t differences(sql::Database& db, const std::string& table, const std::string& cols) {
    const Result<std::int64_t> n = db.query_int(
        "SELECT (SELECT count(*) FROM (SELECT " + cols + " FROM main." + table + " EXCEPT SELECT " +
        cols + " FROM other." + table + ")) + (SELECT count(*) FROM (SELECT " + cols +
        " FROM other." + table + " EXCEPT SELECT " + cols + " FROM main." + table + "))");
    if (!n) give_up(n.reason());
    return *n;
}

}  // namespace

int main(int argc, char** argv) {
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const char* env = std::getenv("NUMBROOK_BENCH_HISTORY");
    const std::string dir =
        take_flag(argc, argv, "history-dir",
                  env != nullptr && *env != '\0' ? env : "/tmp/numbrook-history-bench");
    const std::string games = take_flag(argc, argv, "games", "1000000");
    const double stop = std::atof(take_flag(argc, argv, "stop", "20").c_str());
    const fs::path source = fs::path(dir) / ("games-" + games) / "data" / "history.sqlite3";
    if (!fs::exists(source)) give_up(source.string() + " is missing: run history_bench first");
    const fs::path v1 = version_one(source);
    std::int64_t questions = 0;
    {
        sql::Database db;
        if (!db.open(v1.string(), sql::OpenMode::ReadOnly).ok()) give_up("cannot open");
        questions = db.query_int("SELECT sum(questions) FROM days").value_or(0);
    }
    std::printf("Version-1 history: %s, %lld questions, %.0f MB\n", v1.c_str(),
                static_cast<long long>(questions), static_cast<double>(fs::file_size(v1)) / 1e6);

    std::printf("1. The upgrade as the program runs it:\n");
    const fs::path upgraded = fresh_copy(v1, "upgraded.sqlite3");
    BenchWatch watch;
    const Timed up = timed([&] {
        OpenedHistory o = History::open_path(upgraded.string(), HistoryAccess::Record, &watch);
        if (!o.writable) give_up(o.problem);
    });
    std::printf("  in all: %.2f s wall, %.2f s CPU\n", up.wall, up.cpu);

    std::printf("2. Stopped after %.0f s, then opened again:\n", stop);
    const fs::path stopped = fresh_copy(v1, "stopped.sqlite3");
    BenchWatch stopping(stop);
    const Timed first = timed([&] {
        OpenedHistory o = History::open_path(stopped.string(), HistoryAccess::Record, &stopping);
        if (!o.interrupted) give_up("the upgrade did not stop");
    });
    BenchWatch going_on;
    const Timed second = timed([&] {
        OpenedHistory o = History::open_path(stopped.string(), HistoryAccess::Record, &going_on);
        if (!o.writable) give_up(o.problem);
    });
    std::printf("  stopped after %.2f s; went on for %.2f s; both %.2f s (uninterrupted %.2f s)\n",
                first.wall, second.wall, first.wall + second.wall, up.wall);

    std::printf("3. The baseline, one SQL statement per table:\n");
    const fs::path base = fresh_copy(v1, "baseline.sqlite3");
    Timed all;
    {
        sql::Database db;
        if (!db.open(base.string(), sql::OpenMode::ReadWrite).ok()) give_up("cannot open");
        run(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL");
        add_functions(db);
        for (const Statement& st : baseline()) {
            const Timed t = timed([&] {
                run(db, "BEGIN IMMEDIATE; " + st.sql);
                if (st.then_replay)
                    if (const Status s = replay_facts(db); !s) give_up(s.reason());
                run(db, "COMMIT");
            });
            std::printf("    %s: %.2f s wall, %.2f s CPU\n", st.what, t.wall, t.cpu);
            all.wall += t.wall;
            all.cpu += t.cpu;
        }
        run(db, "PRAGMA user_version=" + std::to_string(history_version));
    }
    std::printf("  in all: %.2f s wall, %.2f s CPU\n", all.wall, all.cpu);
    std::printf("Upgrade / baseline: %.2fx wall, %.2fx CPU\n", up.wall / all.wall,
                up.cpu / all.cpu);

    sql::Database db;
    if (!db.open(upgraded.string(), sql::OpenMode::ReadOnly).ok()) give_up("cannot open");
    run(db, "ATTACH '" + base.string() + "' AS other");
    const std::pair<const char*, const char*> tables[] = {
        {"facts", "*"},
        {"sessions", "*"},
        {"day_sessions", "*"},
        {"time_bins", "span, start, operation, digits, questions, right, times"},
        {"day_bests", "*"},
        {"day_slowest", "*"},
        {"day_missed", "*"},
        {"misses", "*"},
    };
    std::printf("Rows that differ between the upgraded file and the baseline's:");
    for (const auto& [table, cols] : tables)
        std::printf(" %s %lld,", table, static_cast<long long>(differences(db, table, cols)));
    std::printf("\n");
    for (const fs::path& p : {upgraded, stopped, base}) remove_db(p);
    return 0;
}
