// One redraw of the country selector (three streaming passes and the drawing) on the
// shipped list and on a generated list of 1,000,000 countries, against the minimal
// program of the same work: three plain reads of the file through a buffer.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "bench/null_console.hpp"
#include "numbrook/platform/disk_files.hpp"
#include "numbrook/records/country_list.hpp"
#include "numbrook/records/default_data.hpp"
#include "numbrook/screens/country_selector.hpp"

namespace {

using namespace numbrook;

// A program folder holding data/country.json, removed at exit.
struct ListFolder {
    std::filesystem::path root;
    std::uintmax_t size = 0;

    ListFolder(const ListFolder&) = delete;
    ListFolder& operator=(const ListFolder&) = delete;
    explicit ListFolder(const std::string& tag) {
        std::string tmpl =
            (std::filesystem::temp_directory_path() / ("numbrook-bench-" + tag + "-XXXXXX"))
                .string();
        if (!mkdtemp(tmpl.data())) std::abort();
        root = tmpl;
        std::filesystem::create_directories(root / "data");
    }
    ~ListFolder() {
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }
    std::string file() const { return (root / "data" / "country.json").string(); }
};

ListFolder& shipped_list() {
    static ListFolder f("shipped");
    static const bool ready = [] {
        std::ofstream(f.file(), std::ios::binary) << default_country_json();
        f.size = std::filesystem::file_size(f.file());
        return true;
    }();
    (void)ready;
    return f;
}

// 1,000,000 elements written straight to the file, never held in memory.
ListFolder& million_list() {
    static ListFolder f("million");
    static const bool ready = [] {
        std::unique_ptr<std::FILE, int (*)(std::FILE*)> out(std::fopen(f.file().c_str(), "wb"),
                                                            &std::fclose);
        std::fputs("[", out.get());
        for (int i = 0; i < 1000000; ++i)
            std::fprintf(out.get(), "%s{\"name\": \"Country %07d\", \"code\": \"C%d\"}",
                         i ? ", " : "", i, i % 1000);
        std::fputs("]", out.get());
        out.reset();
        f.size = std::filesystem::file_size(f.file());
        return true;
    }();
    (void)ready;
    return f;
}

ListFolder& list_for(int which) {
    return which == 0 ? shipped_list() : million_list();
}

void label(benchmark::State& state, const ListFolder& f, int which) {
    state.SetLabel(which == 0 ? "shipped list" : "1,000,000 countries");
    state.counters["file_KB"] = static_cast<double>(f.size) / 1e3;
}

// One redraw of page 1 of the account form, then "x".
void BM_SelectorRedraw(benchmark::State& state) {
    int which = static_cast<int>(state.range(0));
    ListFolder& f = list_for(which);
    DiskFiles files(f.root.string());
    NullConsole console;
    Settings setting = default_settings(f.root.string());
    Palette pal = change_col(setting);
    Screen screen{console, setting, pal};
    for (auto _ : state) {
        auto got = country_selector(CountryForm::Account, screen, files);
        benchmark::DoNotOptimize(got);
    }
    label(state, f, which);
}
BENCHMARK(BM_SelectorRedraw)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The three passes of the last page: the count, then the name and code passes, which read
// to the end too.
void last_page_passes(DiskFiles& files) {
    auto n = count_countries(files, country_list_path);
    auto rows = read_country_rows(files, country_list_path, (*n - 1) / 10 * 10, 10);
    benchmark::DoNotOptimize(rows);
}

// The three passes alone for the last page.
void BM_LastPagePasses(benchmark::State& state) {
    int which = static_cast<int>(state.range(0));
    ListFolder& f = list_for(which);
    DiskFiles files(f.root.string());
    for (auto _ : state) last_page_passes(files);
    label(state, f, which);
}
BENCHMARK(BM_LastPagePasses)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// One minimal streaming pass: the whole file through a 64 KiB buffer, touching every byte.
std::size_t plain_pass(const std::string& path) {
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> in(std::fopen(path.c_str(), "rb"),
                                                       &std::fclose);
    static char buf[1 << 16];
    std::size_t n, sum = 0;
    while ((n = std::fread(buf, 1, sizeof buf, in.get())) > 0)
        for (std::size_t i = 0; i < n; ++i) sum += static_cast<unsigned char>(buf[i]) == '{';
    return sum;
}

// Baseline: reading the whole file once.
void BM_PlainReadBaseline(benchmark::State& state) {
    int which = static_cast<int>(state.range(0));
    ListFolder& f = list_for(which);
    std::string path = f.file();
    for (auto _ : state) benchmark::DoNotOptimize(plain_pass(path));
    label(state, f, which);
}
BENCHMARK(BM_PlainReadBaseline)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The minimal program a redraw of the last page is held against: three plain passes.
void three_plain_passes(const std::string& path) {
    for (int pass = 0; pass < 3; ++pass) benchmark::DoNotOptimize(plain_pass(path));
}

void BM_ThreePassBaseline(benchmark::State& state) {
    int which = static_cast<int>(state.range(0));
    ListFolder& f = list_for(which);
    std::string path = f.file();
    for (auto _ : state) three_plain_passes(path);
    label(state, f, which);
}
BENCHMARK(BM_ThreePassBaseline)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The last page's three passes and the three-pass baseline in turn, CPU time of each
// measured in the same iterations; the counter "ratio" is passes / baseline.
void BM_LastPageAgainstThreePass(benchmark::State& state) {
    int which = static_cast<int>(state.range(0));
    ListFolder& f = list_for(which);
    DiskFiles files(f.root.string());
    const std::string file = f.file();
    auto cpu = [] {
        timespec t{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
    };
    double passes = 0, baseline = 0;
    for (auto _ : state) {
        double t0 = cpu();
        last_page_passes(files);
        double t1 = cpu();
        three_plain_passes(file);
        double t2 = cpu();
        passes += t1 - t0;
        baseline += t2 - t1;
    }
    label(state, f, which);
    state.counters["ratio"] = passes / baseline;
}
BENCHMARK(BM_LastPageAgainstThreePass)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
