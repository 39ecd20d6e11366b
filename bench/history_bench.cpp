// The history at the size of ten years of heavy play. Builds once, through the real writer, a
// history of GAMES games of 20 questions each and a small one of 1,000 games, cached in a
// folder so that later runs reuse them; then measures recording one 20-round game (the call
// the results screen makes, synced), the progress report's queries (the whole history, and
// periods of 30, 365 and 3000 days), `numbrook stats` run as a
// process through bench/peak_memory (wall time, CPU time and peak memory) on both histories,
// and the file's bytes per question.
//
// Usage: history_bench [--history-dir=DIR] [--games=GAMES] [Google Benchmark flags]
// DIR defaults to $NUMBROOK_BENCH_HISTORY, else /tmp/numbrook-history-bench; GAMES to
// 1000000. Each history is DIR/games-GAMES/data/history.sqlite3, a program folder of its own.
// Recording adds its games to the cached histories: a few hundred among a million.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "big_history.hpp"
#include "numbrook/game/question.hpp"
#include "numbrook/game/results.hpp"
#include "numbrook/records/history.hpp"
#include "numbrook/records/history_report.hpp"

namespace {

using namespace numbrook;
using namespace numbrook::big_history;
namespace fs = std::filesystem;

std::unique_ptr<History> open_history(const std::string& folder, HistoryAccess access) {
    OpenedHistory opening = History::open_path(history_file(folder), access);
    if (opening.history == nullptr || (access == HistoryAccess::Record && !opening.writable))
        give_up(opening.problem);
    return std::move(opening.history);
}

// The last day of the history, the report's today.
std::int64_t last_day(History& h) {
    const Result<std::int64_t> day = h.database().query_int("SELECT max(local_day) FROM sessions");
    if (!day) give_up("cannot read the history");
    return *day;
}

// Recording one 20-round game at the end of a game: the session made from the record and its
// results, written and synced in one transaction.
void record_game(benchmark::State& state, const std::string& folder) {
    std::unique_ptr<History> h = open_history(folder, HistoryAccess::Record);
    std::mt19937_64 rng(7);
    const GameRecord r = bench_game(rng, bench_setups()[4]);
    const GameResults res = compute_results(r, Whole(5));
    const LocalTime t = local_time(std::time(nullptr), zone);
    for (auto _ : state)
        if (const Status added = h->record_game(r, res, t); !added) give_up(added.reason());
}

// The progress report's figures, read from an open history (warm), over the whole history or
// its last `days` days.
void report(benchmark::State& state, const std::string& folder, std::int64_t days) {
    std::unique_ptr<History> h = open_history(folder, HistoryAccess::Read);
    const std::int64_t today = last_day(*h);
    const std::optional<std::int64_t> since =
        days > 0 ? std::optional<std::int64_t>(today - days + 1) : std::nullopt;
    for (auto _ : state) {
        Result<ProgressReport> rep = progress_report(h.get(), since, today);
        if (!rep) give_up(rep.reason());
        benchmark::DoNotOptimize(rep->games);
    }
}

// A program built beside this benchmark's folder: numbrook, or bench/peak_memory.
std::string built(const char* name) {
    return (fs::read_symlink("/proc/self/exe").parent_path().parent_path() / name).string();
}

// `numbrook stats` (arguments given) run in the history's folder, output discarded, through
// the small launcher bench/peak_memory so that this process's memory is not counted as the
// program's: the wall time of each run, and as counters the CPU time (user and system) of a
// run and the highest peak memory of a run.
void stats_command(benchmark::State& state, const std::string& folder,
                   std::vector<std::string> args) {
    const std::string launcher = built("bench/peak_memory");
    args.insert(args.begin(), {launcher, "/dev/null", built("numbrook"), "stats"});
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    long peak_kib = 0;
    double cpu = 0;
    for (auto _ : state) {
        int out[2];
        if (pipe(out) != 0) give_up("no pipe");
        const pid_t pid = fork();
        if (pid == 0) {
            if (dup2(out[1], 1) < 0 || chdir(folder.c_str()) != 0) _exit(127);
            close(out[0]);
            execv(launcher.c_str(), argv.data());
            _exit(127);
        }
        close(out[1]);
        char kib[64] = {};
        const ssize_t n = read(out[0], kib, sizeof kib - 1);
        close(out[0]);
        int status = 0;
        struct rusage usage {};
        if (pid < 0 || n <= 0 || wait4(pid, &status, 0, &usage) < 0 || !WIFEXITED(status) ||
            WEXITSTATUS(status) != 0)
            give_up("numbrook stats failed in " + folder);
        peak_kib = std::max(peak_kib, std::atol(kib));
        cpu += static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
               static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    }
    state.counters["cpu_ms"] = cpu * 1e3 / static_cast<double>(state.iterations());
    std::int64_t questions = 0;
    {
        std::unique_ptr<History> h = open_history(folder, HistoryAccess::Read);
        const Result<std::int64_t> sum = h->database().query_int("SELECT sum(questions) FROM days");
        if (!sum) give_up("cannot read the history");
        questions = *sum;
    }
    const double bytes = static_cast<double>(fs::file_size(history_file(folder)));
    state.counters["peak_KiB"] = static_cast<double>(peak_kib);
    state.counters["questions"] = static_cast<double>(questions);
    state.counters["file_MB"] = bytes / 1e6;
    state.counters["bytes_per_question"] =
        bytes / static_cast<double>(std::max<std::int64_t>(1, questions));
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

int main(int argc, char** argv) {
    const char* env = std::getenv("NUMBROOK_BENCH_HISTORY");
    const std::string dir =
        take_flag(argc, argv, "history-dir",
                  env != nullptr && *env != '\0' ? env : "/tmp/numbrook-history-bench");
    const std::int64_t games = std::atoll(take_flag(argc, argv, "games", "1000000").c_str());
    if (games < 1) give_up("--games needs a count of at least 1");
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;

    const std::string small = history_folder(dir, small_games);
    const std::string full = history_folder(dir, games);
    const std::string full_name = std::to_string(games) + "_games";
    const std::string small_name = std::to_string(small_games) + "_games";
    for (const auto& [name, folder] : {std::pair{small_name, small}, std::pair{full_name, full}}) {
        benchmark::RegisterBenchmark(("BM_RecordOneGame/" + name).c_str(), record_game, folder)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->Iterations(100);
        benchmark::RegisterBenchmark(("BM_ProgressReport/" + name).c_str(), report, folder,
                                     std::int64_t{0})
            ->Unit(benchmark::kMillisecond);
        // --since for a month, a year, and most of the history (the most summaries to read:
        // days, months and years).
        for (const auto& [period, days] : {std::pair{"Last30Days", 30}, std::pair{"LastYear", 365},
                                           std::pair{"Last3000Days", 3000}})
            benchmark::RegisterBenchmark(
                ("BM_ProgressReport" + std::string(period) + "/" + name).c_str(), report, folder,
                std::int64_t{days})
                ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("BM_StatsCommand/" + name).c_str(), stats_command, folder,
                                     std::vector<std::string>{})
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
        benchmark::RegisterBenchmark(("BM_StatsJsonCommand/" + name).c_str(), stats_command, folder,
                                     std::vector<std::string>{"--json"})
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
