// Questions per second of the generator (re_random, division settled): Normal division over
// growing ranges, Normal addition, and Bracket mode, from the real source with a fixed seed.
// Compare each division figure with the 0 to 10 one measured in the same run.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "numbrook/game/division_plan.hpp"
#include "numbrook/game/playability.hpp"
#include "numbrook/game/question.hpp"
#include "numbrook/platform/system_random.hpp"
#include "numbrook/records/settings.hpp"

namespace numbrook {
namespace {

// Operations by mask: bit 0 add, 1 sub, 2 mul, 3 div.
void questions(benchmark::State& state, const char* lo, const char* hi, int mask,
               const char* mode) {
    auto flag = [mask](int bit) { return std::string((mask >> bit & 1) ? "1" : "0"); };
    const GameConfig config{Whole(10), Whole(lo), Whole(hi), flag(0),
                            flag(1),   flag(2),   flag(3),   std::string(mode)};
    const Settings setting = default_settings("/bench");
    if (check_playable(config, division_rules(setting)) != Unplayable::None) {
        state.SkipWithError("this configuration cannot be played");
        return;
    }
    const std::vector<Operation> ops = enabled_operations(config);
    SystemRandom random(20240601);
    Gen_qna gen(DrawContext{config, ops, division_rules(setting), random});
    gen.set_options(std::string(mode) == "1");
    for (auto _ : state) benchmark::DoNotOptimize(gen.re_random());
    state.SetItemsProcessed(state.iterations());
}

// Building the set of divisions a range allows, which the first division question of a game
// over a wide range waits for.
void division_plan(benchmark::State& state, int digits) {
    Whole hi;
    mpz_ui_pow_ui(hi.get_mpz_t(), 10, static_cast<unsigned long>(digits));
    const DivisionRules rules = division_rules(default_settings("/bench"));
    for (auto _ : state) {
        const DivisionPlan plan(-hi, hi, rules);
        benchmark::DoNotOptimize(plan.total);
    }
}
BENCHMARK_CAPTURE(division_plan, minus_1e30_to_1e30, 30)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(division_plan, minus_1e600_to_1e600, 600)->Unit(benchmark::kMicrosecond);

constexpr const char* e6 = "1000000";
constexpr const char* e12 = "1000000000000";
constexpr const char* e30 = "1000000000000000000000000000000";
constexpr const char* e30x3 = "3000000000000000000000000000000";
constexpr const char* minus_e30 = "-1000000000000000000000000000000";
constexpr const char* e100 =
    "1000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
    "0000000";

BENCHMARK_CAPTURE(questions, division_0_to_10, "0", "10", 8, "0");
BENCHMARK_CAPTURE(questions, division_0_to_1e6, "0", e6, 8, "0");
BENCHMARK_CAPTURE(questions, division_1_to_1e12, "1", e12, 8, "0");
BENCHMARK_CAPTURE(questions, division_1_to_1e30, "1", e30, 8, "0");
BENCHMARK_CAPTURE(questions, division_1_to_1e100, "1", e100, 8, "0");
BENCHMARK_CAPTURE(questions, division_1e30_to_3e30, e30, e30x3, 8, "0");
BENCHMARK_CAPTURE(questions, division_minus_1e30_to_1e30, minus_e30, e30, 8, "0");
BENCHMARK_CAPTURE(questions, addition_0_to_10, "0", "10", 1, "0");
BENCHMARK_CAPTURE(questions, addition_1_to_1e30, "1", e30, 1, "0");
BENCHMARK_CAPTURE(questions, bracket_all_0_to_10, "0", "10", 15, "1");
BENCHMARK_CAPTURE(questions, bracket_all_1_to_1e30, "1", e30, 15, "1");
BENCHMARK_CAPTURE(questions, bracket_division_0_to_1, "0", "1", 8, "1");

}  // namespace
}  // namespace numbrook
