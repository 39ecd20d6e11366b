// The history at the size of ten years of heavy play. Builds once, through the real writer, a
// history of GAMES games of 20 questions each and a small one of 1,000 games, cached in a
// folder so that later runs reuse them; then measures recording one 20-round game (the call
// the results screen makes, synced), the progress report's queries, `numbrook stats` run as a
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

#include "numbrook/game/question.hpp"
#include "numbrook/game/results.hpp"
#include "numbrook/records/history.hpp"
#include "numbrook/records/history_report.hpp"

namespace {

using namespace numbrook;
namespace fs = std::filesystem;

constexpr int rounds_per_game = 20;
constexpr std::int64_t small_games = 1000;

// A setup players come back to, and how often it is played (weights add up to 100).
struct BenchSetup {
    long lo, hi;
    std::vector<Operation> ops;
    int weight;
};

const std::vector<BenchSetup>& bench_setups() {
    using O = Operation;
    static const std::vector<BenchSetup> setups = {
        {1, 10, {O::Add}, 15},
        {1, 12, {O::Mul}, 20},
        {1, 12, {O::Mul, O::Div}, 15},
        {1, 20, {O::Add, O::Sub}, 15},
        {1, 100, {O::Add, O::Sub, O::Mul, O::Div}, 15},
        {10, 99, {O::Add, O::Sub}, 10},
        {10, 99, {O::Mul}, 5},
        {100, 999, {O::Add, O::Sub}, 5},
    };
    return setups;
}

// The local time of seconds since 1970 UTC at a zone of offset minutes.
LocalTime local_time(std::int64_t utc, int offset) {
    const std::int64_t local = utc + offset * 60;
    const std::int64_t day = local_day(utc, offset);
    const std::string date = day_text(day);
    LocalTime t;
    t.year = std::atoi(date.substr(0, 4).c_str());
    t.month = std::atoi(date.substr(5, 2).c_str());
    t.day = std::atoi(date.substr(8, 2).c_str());
    const std::int64_t in_day = local - day * 86400;
    t.hour = static_cast<int>(in_day / 3600);
    t.minute = static_cast<int>(in_day / 60 % 60);
    t.second = static_cast<int>(in_day % 60);
    t.weekday = static_cast<int>(((day + 4) % 7 + 7) % 7);
    t.utc_offset_minutes = offset;
    return t;
}

// A finished Normal-mode game of 20 rounds as the round loop fills it: questions of the setup,
// about one answer in ten wrong, times that grow with the operands' size.
GameRecord bench_game(std::mt19937_64& rng, const BenchSetup& s) {
    GameRecord r;
    r.setup.noround = Whole(rounds_per_game);
    r.setup.ran_num1 = Whole(s.lo);
    r.setup.ran_num2 = Whole(s.hi);
    const auto has = [&s](Operation op) {
        return std::find(s.ops.begin(), s.ops.end(), op) != s.ops.end() ? "1" : "0";
    };
    r.setup.add_key = has(Operation::Add);
    r.setup.minus_key = has(Operation::Sub);
    r.setup.muti_key = has(Operation::Mul);
    r.setup.div_key = has(Operation::Div);
    std::uniform_int_distribution<long> operand(s.lo, s.hi);
    std::lognormal_distribution<double> pace(0.0, 0.45);
    double clock = 0;
    r.start = clock;
    Whole combo;
    for (int i = 0; i < rounds_per_game; ++i) {
        const Operation op = s.ops[rng() % s.ops.size()];
        long n1 = operand(rng), n2 = operand(rng), answer = 0;
        switch (op) {
            case Operation::Add:
                answer = n1 + n2;
                break;
            case Operation::Sub:
                answer = n1 - n2;
                break;
            case Operation::Mul:
                answer = n1 * n2;
                break;
            case Operation::Div:
                answer = n1;
                n1 *= n2;
                break;
        }
        const bool right = rng() % 10 != 0;
        const std::string expected = std::to_string(answer);
        Round round;
        round.question = std::to_string(n1) + " " + std::string(shown_sign(op)) + " " +
                         std::to_string(n2) + " = ?? ";
        round.typed = right ? expected : std::to_string(answer + 1 + static_cast<long>(rng() % 9));
        round.expected = expected;
        round.right = right;
        round.start = clock;
        clock += 0.8 * pace(rng) * static_cast<double>(expected.size() + 1);
        round.end = clock;
        (right ? r.right : r.wrong) += 1;
        combo = right ? combo + 1 : Whole(0);
        r.highest_combo = std::max(r.highest_combo, combo);
        r.score += right ? 1 : 0;
        r.rounds.push_back(std::move(round));
    }
    r.end = clock;
    r.accuracy = 100.0 * to_double(r.right) / rounds_per_game;
    return r;
}

// Ten years of games up to the day of the build, evenly spread, in the players' zone (+0700).
struct GameClock {
    std::int64_t first = 0, step = 0;
    explicit GameClock(std::int64_t games) {
        const std::int64_t last = std::time(nullptr) / 86400 * 86400;
        first = last - 3652 * std::int64_t{86400};
        step = std::max<std::int64_t>(1, (last - first) / std::max<std::int64_t>(1, games));
    }
    std::int64_t at(std::int64_t game) const { return first + game * step; }
};

constexpr int zone = 7 * 60;

[[noreturn]] void give_up(const std::string& what) {
    std::fprintf(stderr, "history_bench: %s\n", what.c_str());
    std::exit(1);
}

// The history of `games` games in folder/data/history.sqlite3, built when missing: into a
// file beside it, renamed into place once whole, so that a build cut short is never reused.
std::string history_folder(const std::string& dir, std::int64_t games) {
    const fs::path folder = fs::path(dir) / ("games-" + std::to_string(games));
    const fs::path file = folder / "data" / "history.sqlite3";
    if (fs::exists(file)) return folder.string();
    fs::create_directories(folder / "data");
    const fs::path building = folder / "data" / "building.sqlite3";
    for (const char* end : {"", "-wal", "-shm"}) fs::remove(building.string() + end);
    OpenedHistory opening = History::open_path(building.string(), HistoryAccess::Record);
    std::unique_ptr<History> h = std::move(opening.history);
    if (h == nullptr) give_up(opening.problem);
    // Built once, as fast as the file allows; a crash only costs the build.
    if (!h->database().exec("PRAGMA synchronous=OFF; PRAGMA cache_size=-262144").ok())
        give_up("cannot set up the build");
    std::fprintf(stderr, "Building a history of %lld games in %s ...\n",
                 static_cast<long long>(games), folder.c_str());
    const auto started = std::chrono::steady_clock::now();
    std::mt19937_64 rng(20260301);
    const GameClock when(games);
    std::vector<int> pick;
    for (std::size_t i = 0; i < bench_setups().size(); ++i)
        pick.insert(pick.end(), static_cast<std::size_t>(bench_setups()[i].weight),
                    static_cast<int>(i));
    for (std::int64_t g = 0; g < games; ++g) {
        const BenchSetup& s = bench_setups()[static_cast<std::size_t>(pick[rng() % pick.size()])];
        const GameRecord r = bench_game(rng, s);
        const GameResults res = compute_results(r, Whole(5));
        if (const Status added = h->record_game(r, res, local_time(when.at(g), zone)); !added)
            give_up("could not record: " + added.reason());
        if ((g + 1) % 100000 == 0)
            std::fprintf(stderr, "  %lld games\n", static_cast<long long>(g + 1));
    }
    if (!h->database().exec("PRAGMA wal_checkpoint(TRUNCATE)").ok()) give_up("checkpoint failed");
    h.reset();
    fs::rename(building, file);
    for (const char* end : {"-wal", "-shm"}) fs::remove(building.string() + end);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::fprintf(stderr, "Built in %.1f s (%.0f games/s)\n", seconds,
                 static_cast<double>(games) / seconds);
    return folder.string();
}

std::string history_file(const std::string& folder) {
    return folder + "/data/history.sqlite3";
}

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
        benchmark::RegisterBenchmark(("BM_ProgressReportLast30Days/" + name).c_str(), report,
                                     folder, std::int64_t{30})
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
