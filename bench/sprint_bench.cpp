// The sprint's speed at a terminal: the real race (screens/sprint_race) on the real console,
// key line and terminal owner, reading a pseudo-terminal in key mode and drawing on it, while
// a driver thread types each right answer at the terminal and waits for the next question to
// be on the screen. cpu_us_per_answer is the race thread's CPU time per answer (its keys read
// and drawn, the completing key's check, the next question drawn and written), an upper bound
// of the time from the key that completes an answer to the next question on screen.
// baseline_us_per_answer, measured in the same iterations, is a bare loop on the same keys: the
// terminal in key mode, each answer's keys read by poll and read and one line of the same
// length written, nothing decided or drawn; ratio is the race's over it.
#include <benchmark/benchmark.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <string>
#include <thread>
#include <vector>

#include "numbrook/game/sprint.hpp"
#include "numbrook/game/sprint_daily.hpp"
#include "numbrook/platform/disk_files.hpp"
#include "numbrook/platform/std_console.hpp"
#include "numbrook/platform/system.hpp"
#include "numbrook/platform/system_random.hpp"
#include "numbrook/platform/terminal.hpp"
#include "numbrook/screens/sprint_race.hpp"

namespace numbrook {
namespace {

constexpr int answers_per_race = 500;
constexpr const char* seed = "sprint bench";

class NoNetwork : public Https {
  public:
    Result<std::string> get(const std::string&) override { return fail("no network"); }
};

double thread_cpu_seconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// The answers of the race's questions, in turn: the same draws as the race's.
std::vector<std::string> race_answers(const SprintSetup& setup, int n) {
    DailyDraws draws(seed);
    std::vector<std::string> out;
    std::optional<Fact> previous;
    for (int i = 0; i < n; ++i) {
        const SprintQuestion q =
            draw_sprint_question(setup, draws, previous ? &*previous : nullptr);
        out.push_back(q.answer);
        previous = q.fact;
    }
    return out;
}

// A pseudo-terminal whose master side the driver types at and reads the screen from.
struct Pty {
    int master = -1, slave = -1;
    Pty() {
        if (openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) master = slave = -1;
    }
    ~Pty() {
        if (master >= 0) ::close(master);
        if (slave >= 0) ::close(slave);
    }
    // Reads the screen until text appears in what came since the last call.
    void wait_for(std::string& screen, const std::string& text) const {
        for (;;) {
            if (const std::size_t at = screen.find(text); at != std::string::npos) {
                screen.erase(0, at + text.size());
                return;
            }
            pollfd p{master, POLLIN, 0};
            if (poll(&p, 1, 10000) <= 0) return;
            char buf[4096];
            const ssize_t n = ::read(master, buf, sizeof buf);
            if (n <= 0) return;
            screen.append(buf, static_cast<std::size_t>(n));
        }
    }
    void type(const std::string& keys) const {
        const ssize_t n = ::write(master, keys.data(), keys.size());
        (void)n;
    }
};

// Types each answer once the question before it has been answered on screen, then Ctrl-D.
void drive(const Pty& pty, const std::vector<std::string>& answers) {
    std::string screen;
    pty.wait_for(screen, "Score 0   ");
    for (std::size_t i = 0; i < answers.size(); ++i) {
        pty.type(answers[i]);
        pty.wait_for(screen, "Score " + std::to_string(i + 1) + "   ");
        pty.wait_for(screen, " = ");
    }
    pty.type("\x04");
}

// The race thread's CPU seconds for a race of the answers.
double race_cpu(const SprintSetup& setup, const std::vector<std::string>& answers, bool& all) {
    Pty pty;
    if (pty.master < 0) return 0;
    Terminal terminal(pty.slave, pty.slave);
    StdConsole console(terminal);
    SteadyClock clock(terminal, console);
    SystemCalendar calendar;
    SystemRandom random(1);
    DiskFiles files("/tmp");
    NoNetwork https;
    App app(Seams{console, clock, calendar, random, files, https});
    app.setting.no_color_env = true;
    DailyDraws draws(seed);
    std::thread driver(drive, std::cref(pty), std::cref(answers));
    const double before = thread_cpu_seconds();
    const SprintRace race = run_sprint_race(app, setup, draws, false, "2027-01-02");
    console.flush();
    const double cpu = thread_cpu_seconds() - before;
    driver.join();
    all = race.score() == static_cast<std::int64_t>(answers.size());
    return cpu;
}

// The baseline's CPU seconds for the same answers.
double plain_loop_cpu(const std::vector<std::string>& answers) {
    Pty pty;
    termios mode{};
    tcgetattr(pty.slave, &mode);
    mode.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | IEXTEN);
    tcsetattr(pty.slave, TCSANOW, &mode);
    const std::string line = "\rTime left 3600 s   Score ";
    std::thread driver(drive, std::cref(pty), std::cref(answers));
    const double before = thread_cpu_seconds();
    for (std::size_t i = 0; i <= answers.size(); ++i) {
        const std::string out = line + std::to_string(i) + "   12 x 34 = ";
        if (::write(pty.slave, out.data(), out.size()) < 0) break;
        if (i == answers.size()) break;
        std::size_t got = 0;
        while (got < answers[i].size()) {
            pollfd p{pty.slave, POLLIN, 0};
            poll(&p, 1, -1);
            char buf[64];
            const ssize_t n = ::read(pty.slave, buf, sizeof buf);
            if (n <= 0) break;
            got += static_cast<std::size_t>(n);
        }
    }
    const double cpu = thread_cpu_seconds() - before;
    driver.join();
    return cpu;
}

void BM_RightAnswerToNextQuestion(benchmark::State& state) {
    SprintSetup setup;
    setup.seconds = sprint_most_seconds;
    const std::vector<std::string> answers = race_answers(setup, answers_per_race);
    std::size_t keys = 0;
    for (const std::string& a : answers) keys += a.size();
    double cpu = 0, baseline = 0;
    for (auto _ : state) {
        bool all = false;
        cpu += race_cpu(setup, answers, all);
        if (!all) {
            state.SkipWithError("the race did not take every answer (no pseudo-terminal?)");
            return;
        }
        baseline += plain_loop_cpu(answers);
    }
    const double per = static_cast<double>(state.iterations()) * answers_per_race;
    state.counters["cpu_us_per_answer"] = cpu / per * 1e6;
    state.counters["cpu_us_per_key"] =
        cpu / static_cast<double>(state.iterations()) / static_cast<double>(keys) * 1e6;
    state.counters["baseline_us_per_answer"] = baseline / per * 1e6;
    state.counters["ratio"] = baseline > 0 ? cpu / baseline : 0;
}
BENCHMARK(BM_RightAnswerToNextQuestion)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace numbrook
