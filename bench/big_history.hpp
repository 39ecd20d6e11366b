// The big histories the benchmarks share: ten years of heavy play, GAMES games of 20 questions
// each, built once through the real writer into DIR/games-GAMES/data/history.sqlite3 (a
// program folder of its own) and reused by later runs of history_bench and coach_bench.
#pragma once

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

namespace numbrook::big_history {

namespace fs = std::filesystem;

inline constexpr int rounds_per_game = 20;
inline constexpr std::int64_t small_games = 1000;

// A setup players come back to, and how often it is played (weights add up to 100).
struct BenchSetup {
    long lo, hi;
    std::vector<Operation> ops;
    int weight;
};

inline const std::vector<BenchSetup>& bench_setups() {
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
inline LocalTime local_time(std::int64_t utc, int offset) {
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
inline GameRecord bench_game(std::mt19937_64& rng, const BenchSetup& s) {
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

inline constexpr int zone = 7 * 60;

[[noreturn]] inline void give_up(const std::string& what) {
    std::fprintf(stderr, "history_bench: %s\n", what.c_str());
    std::exit(1);
}

// The history of `games` games in folder/data/history.sqlite3, built when missing: into a
// file beside it, renamed into place once whole, so that a build cut short is never reused.
inline std::string history_folder(const std::string& dir, std::int64_t games) {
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

inline std::string history_file(const std::string& folder) {
    return folder + "/data/history.sqlite3";
}

}  // namespace numbrook::big_history
