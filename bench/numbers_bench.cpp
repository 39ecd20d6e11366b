// Cost of the number texts and readers per call.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <random>
#include <string>
#include <vector>

#include "numbrook/text/decimal_groups.hpp"
#include "numbrook/text/numbers.hpp"

namespace {

using namespace numbrook;

// Each benchmark picks its input with i++ & (kInputs - 1), which equals a remainder only for a
// power of two: 1023 has its ten low bits set, so index 1024 wraps to 0. With a size such as 1000
// the mask would skip some inputs.
constexpr std::size_t kInputs = 1024;  // a power of two, cycled through

// Times, percentages and answers of the sizes the game prints.
std::vector<double> game_doubles() {
    // The fixed seed gives each benchmark that calls this the same 1024 values, so their figures
    // rest on the same inputs.
    std::mt19937_64 rng(1);
    std::uniform_real_distribution<double> dist(0.0, 150.0);
    std::vector<double> xs(kInputs);
    for (double& x : xs) x = dist(rng);
    return xs;
}

void BM_format_sig(benchmark::State& state) {
    const std::vector<double> xs = game_doubles();
    const int p = static_cast<int>(state.range(0));
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(format_sig(xs[i++ & (kInputs - 1)], p));
    }
}
BENCHMARK(BM_format_sig)->Arg(2)->Arg(3)->Arg(4);

void BM_adaptive_sig(benchmark::State& state) {
    const std::vector<double> xs = game_doubles();
    std::size_t i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(adaptive_sig(xs[i++ & (kInputs - 1)]));
}
BENCHMARK(BM_adaptive_sig);

void BM_float_text(benchmark::State& state) {
    const std::vector<double> xs = game_doubles();
    std::size_t i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(float_text(xs[i++ & (kInputs - 1)]));
}
BENCHMARK(BM_float_text);

void BM_round2(benchmark::State& state) {
    const std::vector<double> xs = game_doubles();
    std::size_t i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(round2(xs[i++ & (kInputs - 1)]));
}
BENCHMARK(BM_round2);

void BM_parse_whole(benchmark::State& state) {
    std::mt19937_64 rng(2);
    std::vector<std::string> texts(kInputs);
    // Values run from 0 to 99999, and nine in ten of them have five digits.
    for (std::string& t : texts) t = std::to_string(rng() % 100000);
    std::size_t i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(parse_whole(texts[i++ & (kInputs - 1)]));
}
BENCHMARK(BM_parse_whole);

void BM_parse_real(benchmark::State& state) {
    const std::vector<double> xs = game_doubles();
    std::vector<std::string> texts(kInputs);
    // The texts are made before the timed loop, so that only the parsing is measured.
    for (std::size_t k = 0; k < kInputs; ++k) texts[k] = float_text(xs[k]);
    std::size_t i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(parse_real(texts[i++ & (kInputs - 1)]));
}
BENCHMARK(BM_parse_real);

// Random whole numbers of the given number of digits.
std::vector<Whole> long_wholes(std::size_t digits, unsigned seed) {
    std::mt19937_64 rng(seed);
    std::vector<Whole> out(kInputs);
    for (Whole& w : out) {
        std::string s(digits, '0');
        // The first digit is drawn from 1 to 9, as rng() % 9 gives 0 to 8, so the number has
        // exactly the length asked for. digits must be at least 1, since this writes s[0].
        s[0] = static_cast<char>('1' + rng() % 9);
        for (std::size_t k = 1; k < s.size(); ++k) s[k] = static_cast<char>('0' + rng() % 10);
        w = Whole(s);
    }
    return out;
}

// The digit groups of each number.
std::vector<DecimalGroups> groups_of(const std::vector<Whole>& ws) {
    std::vector<DecimalGroups> gs(ws.size());
    for (std::size_t k = 0; k < ws.size(); ++k) decimal_groups(ws[k], gs[k]);
    return gs;
}

// The three steps of a 100-digit text: digit groups, a multiple of them, the text.
void BM_decimal_groups_100_digits(benchmark::State& state) {
    const std::vector<Whole> ws = long_wholes(100, 5);
    DecimalGroups g;
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(decimal_groups(ws[i++ & (kInputs - 1)], g));
        // DoNotOptimize covers just the returned value; the groups are written into g, and this
        // makes the compiler treat those writes as seen.
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_decimal_groups_100_digits);

void BM_multiply_groups_100_digits(benchmark::State& state) {
    const std::vector<DecimalGroups> gs = groups_of(long_wholes(100, 6));
    DecimalGroups product;
    std::size_t i = 0;
    for (auto _ : state) {
        const std::size_t k = i++ & (kInputs - 1);
        // The factor changes with the input, from 1000 to 2023. The result goes to a separate
        // object, so gs holds the same numbers on the next pass through it.
        multiply_groups(gs[k], 1000 + k, product);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_multiply_groups_100_digits);

void BM_append_groups_100_digits(benchmark::State& state) {
    const std::vector<DecimalGroups> gs = groups_of(long_wholes(100, 7));
    std::string out;
    std::size_t i = 0;
    for (auto _ : state) {
        // Without this the text would grow by 100 digits at each iteration. Clearing in place lets
        // later iterations reuse the buffer already allocated.
        out.clear();
        append_groups(out, gs[i++ & (kInputs - 1)], false);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_append_groups_100_digits);

void BM_true_div_200_digits(benchmark::State& state) {
    const std::vector<Whole> as = long_wholes(200, 3);
    // The seed differs from that of the dividends; with the same one each quotient would be
    // exactly 1. As both sides have 200 digits, the quotients lie between 0.1 and 10.
    const std::vector<Whole> bs = long_wholes(200, 4);
    std::size_t i = 0;
    for (auto _ : state) {
        const std::size_t k = i++ & (kInputs - 1);
        benchmark::DoNotOptimize(true_div(as[k], bs[k]));
    }
}
BENCHMARK(BM_true_div_200_digits);

void BM_true_div_small(benchmark::State& state) {
    std::mt19937_64 rng(4);
    std::vector<Whole> as(kInputs);
    std::vector<Whole> bs(kInputs);
    for (std::size_t k = 0; k < kInputs; ++k) {
        as[k] = static_cast<unsigned long>(rng() % 1000);
        // The divisor runs from 1 to 1000 and is never zero, while the dividend above may be 0.
        bs[k] = static_cast<unsigned long>(1 + rng() % 1000);
    }
    std::size_t i = 0;
    for (auto _ : state) {
        const std::size_t k = i++ & (kInputs - 1);
        benchmark::DoNotOptimize(true_div(as[k], bs[k]));
    }
}
BENCHMARK(BM_true_div_small);

}  // namespace
