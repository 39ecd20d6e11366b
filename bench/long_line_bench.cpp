// One over-long input line through the real console (8, 16 and 32 MiB, then a short line),
// against the minimal program of the same work: the file read in the same pieces, each
// searched for a line break. The console refuses the long line and reads the short one; its
// time grows with the line as the plain read's does (each byte is looked at once), where a
// rescan of the unfinished line at every read made it grow with the square of the length.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <memory>
#include <string>

#include "numbrook/platform/std_console.hpp"
#include "numbrook/platform/terminal.hpp"

namespace {

using namespace numbrook;

constexpr std::size_t mib = std::size_t{1} << 20;

// An unnamed temporary file holding a line of `mebibytes` MiB, then "ok".
class LineFile {
  public:
    explicit LineFile(std::size_t mebibytes) {
        char name[] = "/tmp/numbrook-bench-line-XXXXXX";
        fd_ = mkstemp(name);
        if (fd_ < 0) std::abort();
        unlink(name);
        const std::string chunk(mib, 'a');
        for (std::size_t i = 0; i < mebibytes; ++i)
            if (write(fd_, chunk.data(), chunk.size()) != static_cast<ssize_t>(chunk.size()))
                std::abort();
        if (write(fd_, "\nok\n", 4) != 4) std::abort();
        size_ = mebibytes * mib + 4;
    }
    ~LineFile() { close(fd_); }
    LineFile(const LineFile&) = delete;
    LineFile& operator=(const LineFile&) = delete;
    int fd() const { return fd_; }
    std::size_t size() const { return size_; }

  private:
    int fd_ = -1;
    std::size_t size_ = 0;
};

LineFile& file_of(std::size_t mebibytes) {
    static std::map<std::size_t, std::unique_ptr<LineFile>> files;
    auto& f = files[mebibytes];
    if (!f) f = std::make_unique<LineFile>(mebibytes);
    return *f;
}

// The console reads the file from its start: the long line refused, then "ok".
void console_read(StdConsole& console, int fd, benchmark::State& state) {
    lseek(fd, 0, SEEK_SET);
    const std::optional<std::string> line = console.read_line();
    if (line != std::optional<std::string>("ok")) state.SkipWithError("\"ok\" was not read");
}

// The baseline: the same file read in 64 KiB pieces, each searched for a line break.
std::size_t plain_read(int fd) {
    lseek(fd, 0, SEEK_SET);
    static char buf[1 << 16];
    std::size_t breaks = 0;
    for (;;) {
        const ssize_t n = read(fd, buf, sizeof buf);
        if (n <= 0) return breaks;
        for (const char* p = buf; (p = static_cast<const char*>(std::memchr(
                                       p, '\n', static_cast<std::size_t>(buf + n - p))));
             ++p)
            ++breaks;
    }
}

double cpu_seconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The console and the baseline in turn, CPU time of each measured in the same iterations;
// the counters: "ratio" is console / baseline, and each one's milliseconds per iteration.
void BM_LongLineAgainstPlainRead(benchmark::State& state) {
    const auto mebibytes = static_cast<std::size_t>(state.range(0));
    LineFile& file = file_of(mebibytes);
    const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
    Terminal terminal(file.fd(), null);
    StdConsole reader(terminal);  // one for the run, as in the game
    double console = 0, baseline = 0;
    for (auto _ : state) {
        const double t0 = cpu_seconds();
        console_read(reader, file.fd(), state);
        const double t1 = cpu_seconds();
        benchmark::DoNotOptimize(plain_read(file.fd()));
        const double t2 = cpu_seconds();
        console += t1 - t0;
        baseline += t2 - t1;
    }
    close(null);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * file.size()));
    const auto per_iteration = [&](double seconds) {
        return seconds * 1000 / static_cast<double>(state.iterations());
    };
    state.counters["ratio"] = console / baseline;
    state.counters["console_ms"] = per_iteration(console);
    state.counters["baseline_ms"] = per_iteration(baseline);
}
BENCHMARK(BM_LongLineAgainstPlainRead)->Arg(8)->Arg(16)->Arg(32)->Unit(benchmark::kMillisecond);

}  // namespace
