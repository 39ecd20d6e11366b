// The coach's speed: choosing the next question among 100,000 known facts (the time per
// iteration), against one plain scan of the same table for its most overdue fact (scan_us: the
// least any choice over the table could cost without an order kept); ordering such a table at
// the start of a session; and starting a session on a generated history of 100,000 and
// 1,000,000 questions (opening the history for recording, reading its facts, their counts and
// the last game's setup, ordering the facts, the first question and its time target), warm.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <string>
#include <vector>

#include "numbrook/game/coach_scheduler.hpp"
#include "numbrook/platform/system_random.hpp"
#include "numbrook/records/coach_facts.hpp"
#include "numbrook/records/history.hpp"

namespace numbrook {
namespace {

constexpr std::int64_t today = 20000;
constexpr Operation all_ops[] = {Operation::Add, Operation::Sub, Operation::Mul, Operation::Div};

// n distinct facts of the four operations over 0..999, in boxes 1 to 5, due from 30 days ago
// to 21 days on: about two fifths of them due.
std::vector<FactState> fact_table(std::size_t n) {
    std::mt19937_64 gen(7);
    std::vector<FactState> facts;
    facts.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        const Operation op = all_ops[i % 4];
        const std::size_t k = i / 4;
        const std::string a = std::to_string(k / 997 + 1), b = std::to_string(k % 997 + 1);
        Fact f = op == Operation::Div ? Fact{op, std::to_string((k / 997 + 1) * (k % 997 + 1)), b}
                                      : Fact{op, a, b};
        facts.push_back({std::move(f), static_cast<int>(gen() % 5) + 1,
                         today - 30 + static_cast<std::int64_t>(gen() % 52),
                         static_cast<AnswerOutcome>(gen() % 3)});
    }
    return facts;
}

// One question chosen and answered, the scheduler made again (untimed) when its table runs
// out of due facts.
void BM_NextAmong100000(benchmark::State& state) {
    const std::vector<FactState> facts = fact_table(100000);
    SystemRandom random(11);
    const NewFactRule rule{{Operation::Add, Operation::Mul}, 2, 12};
    auto s = std::make_unique<CoachScheduler>(facts, today, rule);
    std::size_t asked = 0;
    for (auto _ : state) {
        if (++asked == 30000) {
            state.PauseTiming();
            s = std::make_unique<CoachScheduler>(facts, today, rule);
            asked = 0;
            state.ResumeTiming();
        }
        const std::optional<Pick> p = s->next(random);
        benchmark::DoNotOptimize(p);
        s->answered(asked % 7 == 0 ? AnswerOutcome::Wrong : AnswerOutcome::InTarget);
    }
    // The baseline: one scan of the table for the most overdue fact.
    const auto begin = std::chrono::steady_clock::now();
    constexpr int scans = 200;
    std::size_t found = 0;
    for (int i = 0; i < scans; ++i) {
        std::size_t best = 0;
        for (std::size_t k = 1; k < facts.size(); ++k)
            if (facts[k].due < facts[best].due) best = k;
        found += best;
        benchmark::DoNotOptimize(found);
    }
    const double scan_us =
        std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - begin)
            .count() /
        scans;
    state.counters["scan_us"] = scan_us;
    state.counters["next_us"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * 1e-6,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_NextAmong100000);

// Ordering a table of 100,000 facts at the start of a session.
void BM_OrderTableOf100000(benchmark::State& state) {
    const std::vector<FactState> facts = fact_table(100000);
    for (auto _ : state) {
        CoachScheduler s(facts, today, {{Operation::Add}, 2, 12});
        benchmark::DoNotOptimize(s.size());
    }
}
BENCHMARK(BM_OrderTableOf100000)->Unit(benchmark::kMillisecond);

// A history of `questions` questions in games of 1,000 over 0..12, every third game over
// 0..99 and every tenth over 0..999 (so the facts met grow with the history); made once in
// the temporary folder and kept for later runs.
std::string generated_history(std::int64_t questions) {
    const std::string path = "/tmp/numbrook_coach_bench_" + std::to_string(questions) + ".sqlite3";
    if (access(path.c_str(), F_OK) == 0) return path;
    const std::string making = path + ".making";
    unlink(making.c_str());
    std::unique_ptr<History> h = History::open_path(making, HistoryAccess::Record).history;
    if (h == nullptr) return "";
    std::mt19937_64 gen(3);
    const std::int64_t games = questions / 1000;
    for (std::int64_t g = 0; g < games; ++g) {
        HistorySession s;
        s.played_at = (today - games + g) * 86400;
        const std::uint64_t span = g % 10 == 0 ? 1000 : (g % 3 == 0 ? 100 : 13);
        s.setup = HistorySetup{"1000", "0", std::to_string(span - 1), "+-x\u00f7", "normal"};
        s.score = "0";
        s.rank = "F";
        for (int r = 0; r < 1000; ++r) {
            const Operation op = all_ops[gen() % 4];
            const std::uint64_t a = gen() % span, b = gen() % span + 1;
            const Fact f = op == Operation::Div ? Fact{op, std::to_string(a * b), std::to_string(b)}
                                                : Fact{op, std::to_string(a), std::to_string(b)};
            const bool right = gen() % 10 != 0;
            const std::string answer = fact_answer(f).value_or("0");
            s.rounds.push_back(history_round(fact_question(f), right ? answer : "x", answer, right,
                                             0.5 + static_cast<double>(gen() % 400) / 100));
            s.right += right ? 1 : 0;
        }
        if (!h->add(s)) return "";
    }
    h.reset();
    if (rename(making.c_str(), path.c_str()) != 0) return "";
    return path;
}

void BM_StartSession(benchmark::State& state) {
    const std::string path = generated_history(state.range(0));
    if (path.empty()) {
        state.SkipWithError("the history could not be made");
        return;
    }
    SystemRandom random(5);
    std::size_t facts = 0;
    for (auto _ : state) {
        std::unique_ptr<History> h = History::open_path(path, HistoryAccess::Record).history;
        if (!h) {
            state.SkipWithError("the history could not be opened");
            return;
        }
        Result<std::vector<FactState>> met = read_facts(*h, {}, today);
        Result<std::optional<HistorySetup>> last = last_classic_setup(*h);
        Result<FactCount> count = count_facts(*h, {}, today);
        if (!met || !last || !count) {
            state.SkipWithError("the history could not be read");
            return;
        }
        facts = static_cast<std::size_t>(count->met);
        FactLookup lookup(*h);
        CoachScheduler s(std::move(*met), today, {{Operation::Add, Operation::Mul}, 2, 12},
                         [&lookup](const Fact& f) { return lookup.known(f); });
        const std::optional<Pick> p = s.next(random);
        TimeTargets targets(h->database());
        if (p) benchmark::DoNotOptimize(targets.target(s.fact(p->fact).fact.op, 1));
    }
    state.counters["facts"] = static_cast<double>(facts);
}
BENCHMARK(BM_StartSession)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace numbrook
