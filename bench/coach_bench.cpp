// The coach's speed: choosing the next question among 100,000 facts met (the time per pick),
// against one scan of the table that works out every fact's chance of a fluent answer (scan_us:
// what asking "the least likely to be fluent" would cost a question without an order kept);
// ordering such a table at the start of a session; starting a session on the history
// benchmark's big history (opening it for recording, reading the last game's setup and the
// facts of the session's range, the scheduler with its due count and first question), for the
// range of the last game and for the widest one; and carrying an older history's facts over
// to this version, by replaying every answer, once.
//
// Usage: coach_bench [--history-dir=DIR] [--games=GAMES] [Google Benchmark flags]
// DIR and GAMES as for history_bench (the same cached histories, built when missing: 20 M
// questions by default). The carrying over brings the big history back to version 4 and opens
// it again, which leaves it as it was.
#include <benchmark/benchmark.h>

#include <chrono>
#include <random>
#include <string>
#include <vector>

#include "big_history.hpp"
#include "numbrook/game/coach_scheduler.hpp"
#include "numbrook/platform/system_random.hpp"
#include "numbrook/program/coach_command.hpp"
#include "numbrook/records/coach_facts.hpp"
#include "numbrook/records/history.hpp"

namespace numbrook {
namespace {

constexpr double day_seconds = 86400;
constexpr std::int64_t today = 20000;
constexpr double now = today * day_seconds + 12 * 3600;
constexpr Operation all_ops[] = {Operation::Add, Operation::Sub, Operation::Mul, Operation::Div};
const FactRange wide{{Operation::Add, Operation::Sub, Operation::Mul, Operation::Div}, 1, 1000};

// n distinct facts of the four operations over 1..997, answered from 60 days ago to now, at
// stabilities from 0.2 to 60 days: about two fifths of them due.
std::vector<FactMemory> fact_table(std::size_t n) {
    std::mt19937_64 gen(7);
    std::uniform_real_distribution<double> unit(0, 1);
    std::vector<FactMemory> facts;
    facts.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t k = i / 4;
        const auto a = static_cast<long>(k / 997 + 1), b = static_cast<long>(k % 997 + 1);
        FactMemory f{*new_fact(all_ops[i % 4], Whole(a), Whole(b)), {}, {}, 0};
        f.memory.stability = 0.2 * std::pow(300.0, unit(gen));
        f.memory.difficulty = 1 + 9 * unit(gen);
        const double days_ago = 60 * unit(gen) * unit(gen);
        f.memory.last_at = now - days_ago * day_seconds;
        f.memory.last_day = today - static_cast<std::int64_t>(days_ago);
        for (int ask = 0; ask < 3; ++ask) f.recent.add({unit(gen) < 0.9, 1 + 3 * unit(gen)});
        facts.push_back(std::move(f));
    }
    return facts;
}

FactAnswer answer(std::size_t n) {
    return {n % 7 != 0, 2.0, std::nullopt, now + static_cast<double>(n) * 3, today, default_bar};
}

// One question chosen and answered, the scheduler made again (untimed) every 30,000.
void BM_NextAmong100000(benchmark::State& state) {
    const std::vector<FactMemory> facts = fact_table(100000);
    SystemRandom random(11);
    auto s = std::make_unique<CoachScheduler>(facts, now, today, wide);
    std::size_t asked = 0;
    for (auto _ : state) {
        if (++asked == 30000) {
            state.PauseTiming();
            s = std::make_unique<CoachScheduler>(facts, now, today, wide);
            asked = 1;
            state.ResumeTiming();
        }
        const Next next = s->next(now, random);
        benchmark::DoNotOptimize(next);
        (void)s->answered(answer(asked));
    }
    // The baseline: one scan of the table for the fact least likely to be fluent.
    const auto begin = std::chrono::steady_clock::now();
    constexpr int scans = 50;
    std::size_t found = 0;
    for (int i = 0; i < scans; ++i) {
        std::size_t best = 0;
        double least = 2;
        for (std::size_t k = 0; k < facts.size(); ++k)
            if (const double c = fluent_chance(facts[k].memory, now); c < least) {
                least = c;
                best = k;
            }
        found += best;
        benchmark::DoNotOptimize(found);
    }
    state.counters["scan_us"] =
        std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - begin)
            .count() /
        scans;
    state.counters["next_us"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * 1e-6,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_NextAmong100000);

// Ordering a table of 100,000 facts at the start of a session.
void BM_OrderTableOf100000(benchmark::State& state) {
    const std::vector<FactMemory> facts = fact_table(100000);
    for (auto _ : state) {
        CoachScheduler s(facts, now, today, wide);
        benchmark::DoNotOptimize(s.due_at_start());
    }
}
BENCHMARK(BM_OrderTableOf100000)->Unit(benchmark::kMillisecond);

std::unique_ptr<History> open_for_recording(const std::string& folder) {
    OpenedHistory opening =
        History::open_path(big_history::history_file(folder), HistoryAccess::Record);
    if (!opening.writable) big_history::give_up(opening.problem);
    return std::move(opening.history);
}

// A session's start, warm: the range of the last game (`wide` false) or the widest one.
void start_session(benchmark::State& state, const std::string& folder, bool widest) {
    (void)open_for_recording(folder);  // brought up to date, if it is older
    SystemRandom random(5);
    std::size_t facts = 0;
    for (auto _ : state) {
        std::unique_ptr<History> h = open_for_recording(folder);
        Result<std::optional<HistorySetup>> last = last_classic_setup(*h);
        if (!last) big_history::give_up(last.reason());
        const FactRange range = widest ? wide : session_range({}, *last);
        Result<std::vector<FactMemory>> met = read_facts(*h, range);
        if (!met) big_history::give_up(met.reason());
        facts = met->size();
        FactLookup lookup(*h);
        CoachScheduler s(std::move(*met), now, today, range, {},
                         [&lookup](const Fact& f) { return lookup.known(f); });
        benchmark::DoNotOptimize(s.due_at_start());
        benchmark::DoNotOptimize(s.next(now, random));
    }
    state.counters["facts_read"] = static_cast<double>(facts);
}

// The table of facts made anew and every answer replayed into it, as the upgrade to version 5
// does (the file is left as it was). Once.
void carry_over(benchmark::State& state, const std::string& folder) {
    std::int64_t answers = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<History> h = open_for_recording(folder);
        sql::Database& db = h->database();
        if (!db.exec(std::string("BEGIN IMMEDIATE; DROP TABLE facts; ") + facts_schema).ok())
            big_history::give_up("cannot make the table of facts anew");
        state.ResumeTiming();
        if (const Status s = replay_facts(db); !s) big_history::give_up(s.reason());
        if (!db.exec("COMMIT").ok()) big_history::give_up("cannot commit the replay");
        answers = db.query_int("SELECT total(questions) FROM sessions").value_or(0);
    }
    state.counters["answers"] = static_cast<double>(answers);
}

// Takes --name=value off the command line; fallback when it is not there.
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

}  // namespace
}  // namespace numbrook

int main(int argc, char** argv) {
    using namespace numbrook;
    const char* env = std::getenv("NUMBROOK_BENCH_HISTORY");
    const std::string dir =
        take_flag(argc, argv, "history-dir",
                  env != nullptr && *env != '\0' ? env : "/tmp/numbrook-history-bench");
    const std::int64_t games = std::atoll(take_flag(argc, argv, "games", "1000000").c_str());
    if (games < 1) big_history::give_up("--games needs a count of at least 1");
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    const std::string folder = big_history::history_folder(dir, games);
    const std::string name = std::to_string(games * big_history::rounds_per_game) + "_questions";
    benchmark::RegisterBenchmark(("BM_StartSession/last_range/" + name).c_str(), start_session,
                                 folder, false)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("BM_StartSession/widest_range/" + name).c_str(), start_session,
                                 folder, true)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("BM_CarryOver/" + name).c_str(), carry_over, folder)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
